#pragma once

#include <vector>

#include "conversion/conversion_observer.h"

namespace orvanto::conversion {

// Tells several observers what a conversion does, each in the order they were added: the
// report, the map layer and the dialog's map all follow one run.
class ObserverFanOut final : public ConversionObserver {
 public:
  // Adds `observer` (ignored when null); it must outlive the fan-out's use.
  void add(ConversionObserver* observer) {
    if (observer != nullptr) m_observers.push_back(observer);
  }

  bool wantsReferenceLines() const override {
    for (const ConversionObserver* observer : m_observers) {
      if (observer->wantsReferenceLines()) return true;
    }
    return false;
  }
  void tableStarted(std::string_view tableLine, bool inOriginal,
                    std::size_t referenceLines) override {
    for (ConversionObserver* observer : m_observers) {
      observer->tableStarted(tableLine, inOriginal, referenceLines);
    }
  }
  void originalTableChecked(const geometry::TableChecks& checks) override {
    for (ConversionObserver* observer : m_observers) observer->originalTableChecked(checks);
  }
  void tableLineInside(std::int64_t line) override {
    for (ConversionObserver* observer : m_observers) observer->tableLineInside(line);
  }
  void boundaryLine(const geometry::ReconciledLine& line) override {
    for (ConversionObserver* observer : m_observers) observer->boundaryLine(line);
  }
  void tableEnded() override {
    for (ConversionObserver* observer : m_observers) observer->tableEnded();
  }
  void modelMet(Model model) override {
    for (ConversionObserver* observer : m_observers) observer->modelMet(model);
  }
  void topicMet(std::string_view topicLine) override {
    for (ConversionObserver* observer : m_observers) observer->topicMet(topicLine);
  }
  void lineRenamed() override {
    for (ConversionObserver* observer : m_observers) observer->lineRenamed();
  }
  void tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) override {
    for (ConversionObserver* observer : m_observers)
      observer->tableEmptied(tableLine, linesDropped);
  }
  void warningFound(const text::Warning& warning) override {
    for (ConversionObserver* observer : m_observers) observer->warningFound(warning);
  }

 private:
  std::vector<ConversionObserver*> m_observers;
};

}  // namespace orvanto::conversion
