# Cross-compiles for 64-bit Windows with mingw-w64. The -posix compilers carry std::thread and
# std::mutex (GoogleTest needs them); -static keeps the exes free of MinGW runtime DLLs, which
# Wine would otherwise fail to find (exit code 53, no message).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVELO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVELO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVELO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVELO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVELO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest runs every test exe through this wrapper: it points Wine at the build tree's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
