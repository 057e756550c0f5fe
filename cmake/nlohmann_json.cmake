# The JSON library of the conversion report: Debian's nlohmann-json3-dev, header only.
# Defines the target nlohmann_json::nlohmann_json for every directory of the build.
find_package(nlohmann_json 3 QUIET)
if(NOT nlohmann_json_FOUND AND CMAKE_CROSSCOMPILING)
  # A cross build looks only among the target's packages. The headers serve any target, so
  # the host's are taken, copied into the build folder alone: the compiler must see no
  # other header of the host.
  find_path(ORVANTO_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp
    PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(ORVANTO_NLOHMANN_JSON_INCLUDE)
    set(_orvanto_json_headers "${CMAKE_BINARY_DIR}/host-headers")
    file(COPY "${ORVANTO_NLOHMANN_JSON_INCLUDE}/nlohmann" DESTINATION "${_orvanto_json_headers}")
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${_orvanto_json_headers}")
  endif()
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  message(FATAL_ERROR "nlohmann-json3-dev is missing: bash scripts/install-deps.sh installs it")
endif()
