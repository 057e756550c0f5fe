# Cross-build for 64-bit Windows with Debian's mingw-w64 (packages
# g++-mingw-w64-x86-64-posix and wine):
#
#   cmake -S . -B build-windows --toolchain cmake/toolchain-mingw-w64.cmake
#
# Compilers with the POSIX thread model (std::thread, std::mutex), the resource compiler
# windres, and static linking: the programs need no DLLs beside them. Cross-built
# programs (tests, GoogleTest's discovery) run under wine through cmake/wine-run.sh, in a
# wine prefix of the build folder (ORVANTO_WINEPREFIX, default <build>/wine-prefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANTO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANTO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANTO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANTO_MINGW_TRIPLET}-windres)

# Headers, libraries and CMake packages of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVANTO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: nothing to ship beside the .exe files.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

set(ORVANTO_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
  "Wine prefix in which the cross-built programs run")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${ORVANTO_WINEPREFIX}")
