# Sourced by tools/windows.sh and tools/windows-test.sh: configures a Windows build folder
# against the kit. Usage: windows_configure <build folder> [more CMake options]
windows_configure() {
  local build=$1
  shift
  local root
  root=$(pwd)
  export TAVREL_WIN_KIT=${TAVREL_WIN_KIT:-$HOME/.cache/tavrel-win-kit}
  export CCACHE_BASEDIR=$root
  # RapidJSON is headers only; the Linux headers are used through a folder that holds nothing
  # else, so that no other header of the host can come before MinGW's.
  mkdir -p "$build/host-headers"
  ln -sfn /usr/include/rapidjson "$build/host-headers/rapidjson"
  # Nothing Linux-only is built: the tester simulator and the tests that need a
  # pseudo-terminal are left out by the build itself on Windows.
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$TAVREL_WIN_KIT" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DTAVREL_BENCH=OFF \
    -DRAPIDJSON_INCLUDE_DIR="$root/$build/host-headers" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}
