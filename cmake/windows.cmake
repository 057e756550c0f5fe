# Windows build (cross-built with cmake/toolchain-mingw-w64.cmake): the resources of the
# programs, compiled by the resource compiler (windres).
#
#   orvanto_win32_resources  object library of src/app/win32/orvanto.rc: the main dialog
#                            template, program icon, manifest, version information and the
#                            German and French string tables. The Win32 dialog program links
#                            it: target_link_libraries(orvanto PRIVATE orvanto_win32_resources).
#                            Built on its own as well, so every Windows build checks the script.
#   orvanto-convert.exe      gets src/app/win32/orvanto_convert.rc: icon, manifest, version.
enable_language(RC)

set(ORVANTO_WIN32_DIR ${PROJECT_SOURCE_DIR}/src/app/win32)
set(ORVANTO_RC_DEFINITIONS
  ORVANTO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  ORVANTO_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  ORVANTO_VERSION_PATCH=${PROJECT_VERSION_PATCH})

add_library(orvanto_win32_resources OBJECT ${ORVANTO_WIN32_DIR}/orvanto.rc)
target_include_directories(orvanto_win32_resources PRIVATE ${ORVANTO_WIN32_DIR})
target_compile_definitions(orvanto_win32_resources PRIVATE ${ORVANTO_RC_DEFINITIONS})
set_property(SOURCE ${ORVANTO_WIN32_DIR}/orvanto.rc APPEND PROPERTY OBJECT_DEPENDS
  ${ORVANTO_WIN32_DIR}/resource.h ${ORVANTO_WIN32_DIR}/orvanto.ico
  ${ORVANTO_WIN32_DIR}/orvanto.manifest)

if(TARGET orvanto-convert)
  set(ORVANTO_CONVERT_RC ${ORVANTO_WIN32_DIR}/orvanto_convert.rc)
  target_sources(orvanto-convert PRIVATE ${ORVANTO_CONVERT_RC})
  set_source_files_properties(${ORVANTO_CONVERT_RC} TARGET_DIRECTORY orvanto-convert PROPERTIES
    COMPILE_DEFINITIONS "${ORVANTO_RC_DEFINITIONS}"
    INCLUDE_DIRECTORIES ${ORVANTO_WIN32_DIR}
    OBJECT_DEPENDS "${ORVANTO_WIN32_DIR}/resource.h;${ORVANTO_WIN32_DIR}/orvanto.ico;${ORVANTO_WIN32_DIR}/orvanto.manifest")
endif()
