/*
 * Renames the German model, topic and table lines of a transfer file to their French counterparts,
 * one line per call, from two ordered lists of pairs. Two positions, one per list, carry the state
 * from call to call: a match returns the French text and moves that list's position on. The model
 * line comes first; until one is recognised, lines pass through unchanged and neither position
 * moves. The topic position also answers hasMetTopic and isInTopic, so lines have to be passed in
 * file order, and since nothing resets the state, one catalogue serves one file.
 */
#include "conversion/model_catalogue.h"

#include "geometry/line_kinds.h"
#include "text/byte_strings.h"

namespace orvanto::conversion {

// Row order is part of the logic: kSingleObjectsTopic (5) and kNomenclatureTopic (7) are indices
// into this list, so a row inserted above them shifts both. Row 0 must stay the model line, as its
// two texts also serve as the beginnings that identify the model. The extern declaration in the
// header gives the array external linkage, which constexpr alone would not. Too many rows fail to
// compile, but too few leave empty rows at the end, and an empty row equals an empty line.
constexpr std::array<ModelLine, kTopicCount> kTopicLines{{
    {"MODL DM01AVLV95FR24D", "MODL MD01MOMN95FR24F"},
    {"TOPI FixpunkteKategorie1", "TOPI Points_fixesCategorie1"},
    {"TOPI FixpunkteKategorie2", "TOPI Points_fixesCategorie2"},
    {"TOPI FixpunkteKategorie3", "TOPI Points_fixesCategorie3"},
    {"TOPI Bodenbedeckung", "TOPI Couverture_du_sol"},
    {"TOPI Einzelobjekte", "TOPI Objets_divers"},
    {"TOPI Hoehen", "TOPI Altimetrie"},
    {"TOPI Nomenklatur", "TOPI Nomenclature"},
    {"TOPI Liegenschaften", "TOPI Biens_fonds"},
    {"TOPI Rohrleitungen", "TOPI Conduites"},
    {"TOPI Nummerierungsbereiche", "TOPI Domaines_numerotation"},
    {"TOPI Gemeindegrenzen", "TOPI Limites_commune"},
    {"TOPI Bezirksgrenzen", "TOPI Limites_district"},
    {"TOPI Kantonsgrenzen", "TOPI Limites_canton"},
    {"TOPI Landesgrenzen", "TOPI Limites_nationales"},
    {"TOPI Planeinteilungen", "TOPI Repartitions_plans"},
    {"TOPI TSEinteilung", "TOPI RepartitionNT"},
    {"TOPI Rutschgebiete", "TOPI Zones_glissement"},
    {"TOPI PLZOrtschaft", "TOPI NPA_Localite"},
    {"TOPI Gebaeudeadressen", "TOPI Adresses_des_batiments"},
    {"TOPI Planrahmen", "TOPI Bords_de_plan"},
    {"TOPI Dienstbarkeiten", "TOPI Servitudes"},
}};

// The number after a row counts from 1, so m_nextTable is 43 while row 44 is awaited. The same
// German name may need different French texts: "TABL Objektname" becomes "TABL Nom_objet" in row
// 44 but "TABL Nom_Objet" in row 59, which a search by name could not tell apart. Repeated rows
// with equal texts, such as 47, 63 and 113, have to stay as well, since each is one step of the
// walk. Adding or removing a row means changing kTableCount with it.
constexpr std::array<ModelLine, kTableCount> kTableLines{{
    {"TABL LFP1Nachfuehrung", "TABL Mise_a_jourPFP1"},                                // 1
    {"TABL LFP1Nachfuehrung_Perimeter", "TABL Mise_a_jourPFP1_Perimetre"},            // 2
    {"TABL LFP1", "TABL PFP1"},                                                       // 3
    {"TABL LFP1Pos", "TABL PosPFP1"},                                                 // 4
    {"TABL LFP1Symbol", "TABL SymbolePFP1"},                                          // 5
    {"TABL HFP1Nachfuehrung", "TABL Mise_a_jourPFA1"},                                // 6
    {"TABL HFP1Nachfuehrung_Perimeter", "TABL Mise_a_jourPFA1_Perimetre"},            // 7
    {"TABL HFP1", "TABL PFA1"},                                                       // 8
    {"TABL HFP1Pos", "TABL PosPFA1"},                                                 // 9
    {"TABL LFP2Nachfuehrung", "TABL Mise_a_jourPFP2"},                                // 10
    {"TABL LFP2Nachfuehrung_Perimeter", "TABL Mise_a_jourPFP2_Perimetre"},            // 11
    {"TABL LFP2", "TABL PFP2"},                                                       // 12
    {"TABL LFP2Pos", "TABL PosPFP2"},                                                 // 13
    {"TABL LFP2Symbol", "TABL SymbolePFP2"},                                          // 14
    {"TABL HFP2Nachfuehrung", "TABL Mise_a_jourPFA2"},                                // 15
    {"TABL HFP2Nachfuehrung_Perimeter", "TABL Mise_a_jourPFA2_Perimetre"},            // 16
    {"TABL HFP2", "TABL PFA2"},                                                       // 17
    {"TABL HFP2Pos", "TABL PosPFA2"},                                                 // 18
    {"TABL LFP3Nachfuehrung", "TABL Mise_a_jourPFP3"},                                // 19
    {"TABL LFP3Nachfuehrung_Perimeter", "TABL Mise_a_jourPFP3_Perimetre"},            // 20
    {"TABL LFP3", "TABL PFP3"},                                                       // 21
    {"TABL LFP3Pos", "TABL PosPFP3"},                                                 // 22
    {"TABL LFP3Symbol", "TABL SymbolePFP3"},                                          // 23
    {"TABL HFP3Nachfuehrung", "TABL Mise_a_jourPFA3"},                                // 24
    {"TABL HFP3Nachfuehrung_Perimeter", "TABL Mise_a_jourPFA3_Perimetre"},            // 25
    {"TABL HFP3", "TABL PFA3"},                                                       // 26
    {"TABL HFP3Pos", "TABL PosPFA3"},                                                 // 27
    {"TABL BBNachfuehrung", "TABL Mise_a_jourCS"},                                    // 28
    {"TABL BBNachfuehrung_Perimeter", "TABL Mise_a_jourCS_Perimetre"},                // 29
    {"TABL BeschrKlasseBB", "TABL Descr_Clas_Csol"},                                  // 30
    {"TABL ProjBoFlaeche", "TABL SurfaceCSProj"},                                     // 31
    {"TABL ProjBoFlaeche_Geometrie", "TABL SurfaceCSProj_Geometrie"},                 // 32
    {"TABL ProjGebaeudenummer", "TABL NumeroBatimentProj"},                           // 33
    {"TABL ProjGebaeudenummerPos", "TABL PosNumeroBatimentProj"},                     // 34
    {"TABL ProjKlasseBB", "TABL Classification_CsolProj"},                            // 35
    {"TABL ProjObjektname", "TABL NomObjetProj"},                                     // 36
    {"TABL ProjObjektnamePos", "TABL PosNomObjetProj"},                               // 37
    {"TABL ProjBoFlaecheSymbol", "TABL SymboleSurfaceCSProj"},                        // 38
    {"TABL BoFlaeche_Geometrie", "TABL SurfaceCS_Geometrie"},                         // 39
    {"TABL BoFlaeche", "TABL SurfaceCS"},                                             // 40
    {"TABL Gebaeudenummer", "TABL Numero_de_batiment"},                               // 41
    {"TABL GebaeudenummerPos", "TABL PosNumero_de_batiment"},                         // 42
    {"TABL KlasseBB", "TABL Classification_Csol"},                                    // 43
    {"TABL Objektname", "TABL Nom_objet"},                                            // 44
    {"TABL ObjektnamePos", "TABL PosNom_objet"},                                      // 45
    {"TABL BoFlaecheSymbol", "TABL SymboleSurfaceCS"},                                // 46
    {"TABL Einzelpunkt", "TABL Point_particulier"},                                   // 47
    {"TABL EinzelpunktPos", "TABL PosPoint_particulier"},                             // 48
    {"TABL EONachfuehrung", "TABL Mise_a_jourOD"},                                    // 49
    {"TABL EONachfuehrung_Perimeter", "TABL Mise_a_jourOD_Perimetre"},                // 50
    {"TABL Einzelobjekt", "TABL Objet_divers"},                                       // 51
    {"TABL Flaechenelement", "TABL Element_surfacique"},                              // 52
    {"TABL Flaechenelement_Geometrie", "TABL Element_surfacique_Geometrie"},          // 53
    {"TABL BeschrKlasseGebU", "TABL Descr_Clas_Bats"},                                // 54
    {"TABL FlaechenelementSymbol", "TABL SymboleElement_surf"},                       // 55
    {"TABL Linienelement", "TABL Element_lineaire"},                                  // 56
    {"TABL LinienelementSymbol", "TABL SymboleElement_lineaire"},                     // 57
    {"TABL Punktelement", "TABL Element_ponctuel"},                                   // 58
    {"TABL Objektname", "TABL Nom_Objet"},                                            // 59
    {"TABL ObjektnamePos", "TABL PosNom_Objet"},                                      // 60
    {"TABL Objektnummer", "TABL Numero_Objet"},                                       // 61
    {"TABL ObjektnummerPos", "TABL PosNumero_Objet"},                                 // 62
    {"TABL Einzelpunkt", "TABL Point_particulier"},                                   // 63
    {"TABL EinzelpunktPos", "TABL PosPoint_particulier"},                             // 64
    {"TABL HONachfuehrung", "TABL Mise_a_jourAL"},                                    // 65
    {"TABL HONachfuehrung_Perimeter", "TABL Mise_a_jourAL_Perimetre"},                // 66
    {"TABL Hoehenpunkt", "TABL Point_cote"},                                          // 67
    {"TABL HoehenpunktPos", "TABL PosPoint_cote"},                                    // 68
    {"TABL Gelaendekante", "TABL Arete"},                                             // 69
    {"TABL Aussparung", "TABL Surface_vide"},                                         // 70
    {"TABL Aussparung_Geometrie", "TABL Surface_vide_Geometrie"},                     // 71
    {"TABL NKNachfuehrung", "TABL Mise_a_jourNO"},                                    // 72
    {"TABL NKNachfuehrung_Perimeter", "TABL Mise_a_jourNO_Perimetre"},                // 73
    {"TABL Flurname_Geometrie", "TABL Nom_local_Geometrie"},                          // 74
    {"TABL Flurname", "TABL Nom_local"},                                              // 75
    {"TABL FlurnamePos", "TABL PosNom_local"},                                        // 76
    {"TABL Ortsname", "TABL Nom_de_lieu"},                                            // 77
    {"TABL Ortsname_Geometrie", "TABL Nom_de_lieu_Geometrie"},                        // 78
    {"TABL OrtsnamePos", "TABL PosNom_de_lieu"},                                      // 79
    {"TABL Gelaendename", "TABL Lieudit"},                                            // 80
    {"TABL GelaendenamePos", "TABL PosLieudit"},                                      // 81
    {"TABL LSNachfuehrung", "TABL Mise_a_jourBF"},                                    // 82
    {"TABL LSNachfuehrung_Perimeter", "TABL Mise_a_jourBF_Perimetre"},                // 83
    {"TABL Grenzpunkt", "TABL Point_limite"},                                         // 84
    {"TABL GrenzpunktPos", "TABL PosPoint_limite"},                                   // 85
    {"TABL GrenzpunktSymbol", "TABL SymbolePoint_limite"},                            // 86
    {"TABL ProjGrundstueck", "TABL ImmeubleProj"},                                    // 87
    {"TABL ProjGrundstueckPos", "TABL PosImmeubleProj"},                              // 88
    {"TABL ProjLiegenschaft", "TABL Bien_fondsProj"},                                 // 89
    {"TABL ProjLiegenschaft_Geometrie", "TABL Bien_fondsProj_Geometrie"},             // 90
    {"TABL ProjSelbstRecht", "TABL DDPProj"},                                         // 91
    {"TABL ProjSelbstRecht_Geometrie", "TABL DDPProj_Geometrie"},                     // 92
    {"TABL ProjBergwerk", "TABL MineProj"},                                           // 93
    {"TABL ProjBergwerk_Geometrie", "TABL MineProj_Geometrie"},                       // 94
    {"TABL Grundstueck", "TABL Immeuble"},                                            // 95
    {"TABL GrundstueckPos", "TABL PosImmeuble"},                                      // 96
    {"TABL Liegenschaft_Geometrie", "TABL Bien_fonds_Geometrie"},                     // 97
    {"TABL Liegenschaft", "TABL Bien_fonds"},                                         // 98
    {"TABL SelbstRecht", "TABL DDP"},                                                 // 99
    {"TABL SelbstRecht_Geometrie", "TABL DDP_Geometrie"},                             // 100
    {"TABL Bergwerk", "TABL Mine"},                                                   // 101
    {"TABL Bergwerk_Geometrie", "TABL Mine_Geometrie"},                               // 102
    {"TABL RLNachfuehrung", "TABL Mise_a_jourCO"},                                    // 103
    {"TABL RLNachfuehrung_Perimeter", "TABL Mise_a_jourCO_Perimetre"},                // 104
    {"TABL Leitungsobjekt", "TABL Element_conduite"},                                 // 105
    {"TABL LeitungsobjektPos", "TABL PosElement_conduite"},                           // 106
    {"TABL Flaechenelement", "TABL Element_surfacique"},                              // 107
    {"TABL Flaechenelement_Geometrie", "TABL Element_surfacique_Geometrie"},          // 108
    {"TABL Linienelement", "TABL Element_lineaire"},                                  // 109
    {"TABL Punktelement", "TABL Element_ponctuel"},                                   // 110
    {"TABL Signalpunkt", "TABL Signal"},                                              // 111
    {"TABL SignalpunktPos", "TABL PosSignal"},                                        // 112
    {"TABL Einzelpunkt", "TABL Point_particulier"},                                   // 113
    {"TABL EinzelpunktPos", "TABL PosPoint_particulier"},                             // 114
    {"TABL Nummerierungsbereich", "TABL Domaine_numerotation"},                       // 115
    {"TABL NBGeometrie", "TABL GeometrieDN"},                                         // 116
    {"TABL NBGeometrie_Geometrie", "TABL GeometrieDN_Geometrie"},                     // 117
    {"TABL NummerierungsbereichPos", "TABL PosDomaine_numerotation"},                 // 118
    {"TABL GEMNachfuehrung", "TABL Mise_a_jourCOM"},                                  // 119
    {"TABL GEMNachfuehrung_Perimeter", "TABL Mise_a_jourCOM_Perimetre"},              // 120
    {"TABL Hoheitsgrenzpunkt", "TABL Point_limite_ter"},                              // 121
    {"TABL HoheitsgrenzpunktPos", "TABL PosPoint_limite_ter"},                        // 122
    {"TABL HoheitsgrenzpunktSymbol", "TABL SymbolePoint_limite_ter"},                 // 123
    {"TABL Gemeinde", "TABL Commune"},                                                // 124
    {"TABL ProjGemeindegrenze", "TABL Limite_communeProj"},                           // 125
    {"TABL Gemeindegrenze_Geometrie", "TABL Limite_commune_Geometrie"},               // 126
    {"TABL Gemeindegrenze", "TABL Limite_commune"},                                   // 127
    {"TABL BEZNachfuehrung_fr", "TABL Mise_a_jour_district_fr"},                      // 128
    {"TABL BEZNachfuehrung_fr_Perimeter", "TABL Mise_a_jour_district_fr_Perimetre"},  // 129
    {"TABL Bezirkgrenze_fr_Geometrie", "TABL Limite_district_fr_Geometrie"},          // 130
    {"TABL Bezirkgrenze_fr", "TABL Limite_district_fr"},                              // 131
    {"TABL Bezirksgrenzabschnitt", "TABL Partie_limite_district"},                    // 132
    {"TABL KANNachfuehrung_fr", "TABL Mise_a_jour_canton_fr"},                        // 133
    {"TABL KANNachfuehrung_fr_Perimeter", "TABL Mise_a_jour_canton_fr_Perimetre"},    // 134
    {"TABL Kantonsgrenzen_fr_Geometrie", "TABL Limite_canton_fr_Geometrie"},          // 135
    {"TABL Kantonsgrenzen_fr", "TABL Limite_canton_fr"},                              // 136
    {"TABL Kantonsgrenzabschnitt", "TABL Partie_limite_canton"},                      // 137
    {"TABL Landesgrenzabschnitt", "TABL Partie_limite_nationale"},                    // 138
    {"TABL PLANNachfuehrung_fr", "TABL Mise_a_jour_plan_fr"},                         // 139
    {"TABL PLANNachfuehrung_fr_Perimeter", "TABL Mise_a_jour_plan_fr_Perimetre"},     // 140
    {"TABL Plan", "TABL Plan"},                                                       // 141
    {"TABL Plangeometrie_Geometrie", "TABL Geometrie_plan_Geometrie"},                // 142
    {"TABL Plangeometrie", "TABL Geometrie_plan"},                                    // 143
    {"TABL PlanPos", "TABL Posplan"},                                                 // 144
    {"TABL Toleranzstufe_Geometrie", "TABL Niveau_tolerance_Geometrie"},              // 145
    {"TABL Toleranzstufe", "TABL Niveau_tolerance"},                                  // 146
    {"TABL ToleranzstufePos", "TABL PosNiveau_tolerance"},                            // 147
    {"TABL Rutschung", "TABL Glissement"},                                            // 148
    {"TABL Rutschung_Geometrie", "TABL Glissement_Geometrie"},                        // 149
    {"TABL RutschungPos", "TABL PosGlissement"},                                      // 150
    {"TABL OSNachfuehrung", "TABL Mise_a_jourLoc"},                                   // 151
    {"TABL OSNachfuehrung_Perimeter", "TABL Mise_a_jourLoc_Perimetre"},               // 152
    {"TABL OrtschaftsVerbund", "TABL Groupement_de_Localite"},                        // 153
    {"TABL OrtschaftsVerbundText", "TABL Texte_Groupement_de_Localite"},              // 154
    {"TABL Ortschaft", "TABL Localite"},                                              // 155
    {"TABL Ortschaft_Flaeche", "TABL Localite_Geometrie"},                            // 156
    {"TABL OrtschaftsName", "TABL Nom_localite"},                                     // 157
    {"TABL OrtschaftsName_Pos", "TABL PosNom_localite"},                              // 158
    {"TABL PLZ6Nachfuehrung", "TABL Mise_a_jourNPA6"},                                // 159
    {"TABL PLZ6Nachfuehrung_Perimeter", "TABL Mise_a_jourNPA6_Perimetre"},            // 160
    {"TABL PLZ6", "TABL NPA6"},                                                       // 161
    {"TABL PLZ6_Flaeche", "TABL NPA6_Geometrie"},                                     // 162
    {"TABL GEBNachfuehrung", "TABL Mise_a_jourBAT"},                                  // 163
    {"TABL GEBNachfuehrung_Perimeter", "TABL Mise_a_jourBAT_Perimetre"},              // 164
    {"TABL Lokalisation", "TABL Localisation"},                                       // 165
    {"TABL LokalisationsName", "TABL Nom_localisation"},                              // 166
    {"TABL LokalisationsNamePos", "TABL PosNom_localisation"},                        // 167
    {"TABL BenanntesGebiet", "TABL Lieu_denomme"},                                    // 168
    {"TABL BenanntesGebiet_Flaeche", "TABL Lieu_denomme_Geometrie"},                  // 169
    {"TABL Strassenstueck", "TABL Troncon_rue"},                                      // 170
    {"TABL Gebaeudeeingang", "TABL Entree_batiment"},                                 // 171
    {"TABL HausnummerPos", "TABL PosNumero_maison"},                                  // 172
    {"TABL GebaeudeName", "TABL Nom_batiment"},                                       // 173
    {"TABL GebaeudeNamePos", "TABL PosNom_batiment"},                                 // 174
    {"TABL GebaeudeBeschreibung", "TABL Description_batiment"},                       // 175
    {"TABL PlanLayout", "TABL Bord_de_plan"},                                         // 176
    {"TABL Planbeschriftung", "TABL Description_plan"},                               // 177
    {"TABL PlanbeschriftungPos", "TABL PosDescription_plan"},                         // 178
    {"TABL Koordinatenanschrift", "TABL Indication_coordonnees"},                     // 179
    {"TABL KoordinatenanschriftPos", "TABL PosIndication_coord"},                     // 180
    {"TABL Linienobjekt", "TABL Element_lineaire"},                                   // 181
    {"TABL KoordinatenLinie", "TABL Ligne_coordonnees"},                              // 182
    {"TABL Darstellungsflaeche", "TABL Surface_representation"},                      // 183
    {"TABL Darstellungsflaeche_Geometrie", "TABL Surface_representation_Geometrie"},  // 184
    {"TABL PlanLayoutSymbol", "TABL SymboleBord_de_plan"},                            // 185
    {"TABL Netzkreuz", "TABL Croix_filet"},                                           // 186
    {"TABL DBNachfuehrung", "TABL Mise_a_jour_Servitude"},                            // 187
    {"TABL DBNachfuehrung_Perimeter", "TABL Mise_a_jour_Servitude_Perimetre"},        // 188
    {"TABL Dienstbarkeit", "TABL Servitude"},                                         // 189
    {"TABL DienstbarkeitNrPos", "TABL PosServitude_num"},                             // 190
    {"TABL DBBeschriftungPos", "TABL PosServitude_des"},                              // 191
    {"TABL DBFlaeche", "TABL Servitude_Superficie"},                                  // 192
    {"TABL DBFlaeche_Geometrie", "TABL Servitude_Superficie_Geometrie"},              // 193
    {"TABL DBLinie", "TABL Servitude_Ligne"},                                         // 194
    {"TABL DBPunkt", "TABL Servitude_Point"},                                         // 195
}};

namespace {

// A model line that begins with this names the VD model.
constexpr std::string_view kVdModelLine = "MODL MD01MOVD";

// The highest index at which the topic lines are compared: the last topic.
constexpr std::size_t kLastTopic = kTopicCount - 1;

}  // namespace

// The state moves before the return, so whoever asks the catalogue afterwards gets an answer that
// already counts this line; convertLines reads model() and calls the table filters only after this
// call. A renamed line views a string literal and stays valid, while an unchanged one views the
// caller's buffer, which in convertLines holds only until the next read.
std::string_view ModelCatalogue::translateLine(std::string_view line) {
  // The branch follows the model known before this line, so the line that reveals the model is
  // handled wholly under Unknown. No path leads back there: a second model line is returned as it
  // stands, because m_nextTopic is at least 1 by then and row 0 is no longer compared.
  switch (m_model) {
    // Topic and table lines that come before a recognised model line are not compared with the
    // lists at all. A model line that fits none of the three leaves the state as it was, so a
    // later one can still be recognised. Meanwhile m_nextTopic is 0, which makes hasMetTopic and
    // isInTopic false for every index of kTopicLines.
    case Model::Unknown:
      // Until a model line is met, every model line is tested for the three models by
      // its beginning.
      if (geometry::classifyLine(line) == geometry::LineKind::Model) {
        // The three beginnings exclude each other, so the order of the tests does not matter: the
        // German one differs from the others right after the blank (D against M), and those two
        // part after "MODL MD01MO" (M against V).
        if (text::startsWith(line, kTopicLines[0].german)) {
          // Set before the return, so that convertLines, which looks at model() right after the
          // call, tells its observer of the model before it reports this line as renamed.
          meetModel(Model::German);
          // For example, "MODL DM01AVLV95FR24D X" comes back as "MODL MD01MOMN95FR24F".
          return kTopicLines[0].french;  // anything after the model name is dropped
        }
        // Only the state changes here. The line itself is returned below as it came, so text after
        // the model name survives, unlike in the German case.
        if (text::startsWith(line, kTopicLines[0].french)) {
          meetModel(Model::French);
        } else if (text::startsWith(line, kVdModelLine)) {
          // Kept apart from French only for callers of model(); translateLine treats the two
          // models alike.
          meetModel(Model::Vd);
        }
      }
      // The same view goes back, with the same data pointer, which is how observeTranslation knows
      // at once that nothing was renamed.
      return line;
    // Both lists are tried for a line, but at most one can match, as the topic rows from index 1
    // on begin with "TOPI" and the table rows with "TABL".
    case Model::German:
      // Matched by position: only the next expected topic or table line is renamed.
      if (m_nextTopic <= kLastTopic && line == kTopicLines[m_nextTopic].german) {
        // The post-increment reads the row first and then moves on. With m_nextTopic at 1, "TOPI
        // FixpunkteKategorie1" gives "TOPI Points_fixesCategorie1" and leaves 2, so isInTopic(1)
        // holds until the next topic matches. After the last topic the position is 22, above
        // kLastTopic (21), and the bound in the condition keeps the array from being read past its
        // end.
        return kTopicLines[m_nextTopic++].french;
      }
      // The bound comes first, since after row 195 the position is 195 and no such element exists.
      // A test by beginning would not do here: "TABL LFP1" also begins "TABL LFP1Pos". The table
      // position does not depend on the topic position, so a table line matches whichever topic
      // the file is in.
      if (m_nextTable < kTableCount && line == kTableLines[m_nextTable].german) {
        // Row 141 reads "TABL Plan" in both columns. The match still has to advance the position,
        // or row 142 would never be awaited, but observeTranslation finds equal texts and reports
        // no renaming.
        return kTableLines[m_nextTable++].french;
      }
      // Also the way out for table lines that are not the awaited one. If m_nextTable is 4 and the
      // file has no "TABL LFP1Symbol", then "TABL HFP1Nachfuehrung" is compared with row 5, does
      // not match and stays German, as do the table lines after it.
      return line;
    // The comparison uses the French column and the result is always the line itself. Counting is
    // still needed, because the table filters receive the catalogue for these files too.
    // m_nextTable is not touched and stays 0.
    case Model::French:
    // A topic of such a file counts only where its line equals the awaited French row; another
    // spelling leaves the position where it is.
    case Model::Vd:
      // Nothing is renamed; the French topic lines are counted.
      if (m_nextTopic <= kLastTopic && line == kTopicLines[m_nextTopic].french) ++m_nextTopic;
      // With the topics in order, "TOPI Nomenclature" moves the position from 7 to 8, and
      // isInTopic(7) is true until "TOPI Biens_fonds" comes. If "TOPI Points_fixesCategorie2" is
      // missing, the position stays at 2 and hasMetTopic(7) remains false to the end of the file.
      return line;
  }
  // Each enumerator returns inside the switch, so this is reached only if m_model held a value
  // outside the enumeration. It gives that case a defined result instead of running off the end of
  // a function that must return a value.
  return line;
}

// Called only under Unknown and only with one of the three known models, so it takes effect at
// most once per catalogue.
void ModelCatalogue::meetModel(Model model) noexcept {
  m_model = model;
  // Row 0 counts as met, so hasMetTopic(0) turns true and the first topic row is awaited. Left at
  // 0, the position would go on waiting for the model line and no topic would ever match.
  // m_nextTable needs no setting: it starts at 0 and nothing moves it before the model is known.
  m_nextTopic = 1;
}

}  // namespace orvanto::conversion
