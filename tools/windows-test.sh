#!/usr/bin/env bash
# Tavrel for Windows, checked under Wine on this Linux machine (tools/windows.sh builds it first):
#   1. the test programs that need no pseudo-terminal, no Linux-only tool and no Python, built for
#      Windows and run under Wine with the offscreen platform;
#   2. the installer, silently, into a Wine prefix of its own whose user is called Zoë; the
#      installed program's window under Xvfb (screenshot), its data folder in the user's roaming
#      AppData, its --version and --help, and the silent uninstall;
#   3. the serial port: the tester simulator on a pseudo-terminal as Wine's COM5, and the Windows
#      window connecting to it (Wine stops there; see the README).
# Ends with the line "N passed, M failed"; exits non-zero when something failed.
# Usage: tools/windows-test.sh
#   TAVREL_WINEPREFIX   the Wine prefix, made afresh (default ~/.cache/tavrel-wine-test)
#   TAVREL_WIN_TEST_BUILD  the Windows build of the tests (default build-win64-test)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/windows.sh || exit 1
kit=${TAVREL_WIN_KIT:-$HOME/.cache/tavrel-win-kit}
export TAVREL_WIN_KIT=$kit
tbuild=${TAVREL_WIN_TEST_BUILD:-build-win64-test}
out=$root/$tbuild/out
version=$(sed -n 's/^#define TAVREL_VERSION "\(.*\)"$/\1/p' build-win64/generated/TavrelVersion.h)
setup=$root/dist/Tavrel-$version-setup.exe

passed=0
failed=0
pass() {
  echo "PASS  $*"
  passed=$((passed + 1))
}
fail() {
  echo "FAIL  $*"
  failed=$((failed + 1))
}
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local i
  for ((i = 0; i < seconds * 2; i++)); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}

# --- a Wine prefix of our own --------------------------------------------------------------------

# A user name outside ASCII, as C:\Users\Zoë on an official's PC: the data folder, the temporary
# folder and the export all live below it.
export WINEPREFIX=${TAVREL_WINEPREFIX:-$HOME/.cache/tavrel-wine-test}
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installer prompts
wine_user=Zoë
w() { USER=$wine_user wine "$@"; }
wineserver -k >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX"
mkdir -p "$out"
rm -f "$out"/*
echo "Wine prefix $WINEPREFIX"
# No display yet, so no desktop process stays behind to keep the server waiting.
USER=$wine_user env -u DISPLAY wineboot -i >/dev/null 2>&1
USER=$wine_user wineserver -w
appdata=$WINEPREFIX/drive_c/users/$wine_user/AppData/Roaming
update_log=$WINEPREFIX/drive_c/users/$wine_user/AppData/Local/Korvelin/Tavrel/cache/WUPDATE.LOG
check "the Wine user's roaming AppData is C:\\users\\$wine_user\\AppData\\Roaming" test -d "$appdata"

# One X server for the whole run; the windows of part 2 and 3 show on it.
display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sim_pid=""
cleanup() {
  USER=$wine_user wineserver -k >/dev/null 2>&1
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=:$display
wait_for 10 xdpyinfo >/dev/null 2>&1

# --- 1. the test programs --------------------------------------------------------------------

echo "== 1. test programs under Wine"
source tools/windows/build-env.sh
windows_configure "$tbuild" -DCMAKE_BUILD_TYPE=Release -DTAVREL_LTO=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine
if ! cmake --build "$tbuild" -j 2 >"$out/build.log" 2>&1; then
  tail -n 30 "$out/build.log"
  fail "the tests build for Windows (log: $out/build.log)"
fi
# Qt's DLLs and xlsxwriter.dll from the kit, MinGW's runtime from the compiler.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
WINEPATH="$(w winepath -w "$kit/bin");$(w winepath -w "$gcc_dir");$(w winepath -w /usr/x86_64-w64-mingw32/lib)"
export WINEPATH
# Wine passes QT_* variables on only under a WINE prefix, so the tests' offscreen platform is
# named here. Qt's Dutch translation comes from Debian, as in the program folder.
export WINEQT_QPA_PLATFORM=offscreen
printf '[Paths]\nPrefix = %s\nTranslations = %s\n' "$(w winepath -w "$kit" | tr '\\' /)" \
  "$(w winepath -w /usr/share/qt6/translations | tr '\\' /)" >"$tbuild/qt.conf"
# Left out, because under Wine they cannot run:
#   tst_scanexport     reads its workbooks back with Python's openpyxl, a Linux program that a
#                      Windows program cannot start (tst_exportpaths covers the export on Windows)
#   tst_update*        the test server makes its certificates with the Linux openssl tool at run
#                      time and serves TLS itself, which Wine's Schannel does not do as a server
#                      (the update check through Schannel is checked below against openssl's)
#   tst_recovery, tst_sessionwindow  place the data folder through XDG_DATA_HOME, which Windows
#                      does not have
skip='^(tst_scanexport|tst_updatecheck|tst_updatedownload|tst_updatewindow|tst_updatewizard|tst_recovery|tst_sessionwindow)$'
# tst_windowlayout measures texts in installed fonts; on Windows the offscreen platform finds
# none, so it runs on Windows's own platform, on the X server.
(cd "$tbuild" && USER=$wine_user ctest -j 2 -E "$skip|^tst_windowlayout\$" --timeout 300 \
  >"$out/ctest.log" 2>&1)
unset WINEQT_QPA_PLATFORM
(cd "$tbuild" && USER=$wine_user ctest -R '^tst_windowlayout$' --timeout 300 >>"$out/ctest.log" 2>&1)
while read -r name result; do
  if [ "$result" = Passed ]; then pass "$name under Wine"; else fail "$name under Wine ($result)"; fi
done < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) \.*\** *\([A-Za-z]*\).*/\1 \2/p' \
  "$out/ctest.log")
grep -E '^Totals:|^(PASS|FAIL!|SKIP) ' "$out/ctest.log" | grep -E 'Totals|FAIL' | head -40 || true

# --- 2. installer, window, data folder, command line -------------------------------------------

echo "== 2. installer and program under Wine"
program_dir=$WINEPREFIX/drive_c/Program\ Files/Tavrel
program='C:\Program Files\Tavrel\tavrel.exe'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrel'
w "$setup" /S # returns when it is done
check "the installer puts tavrel.exe in C:\\Program Files\\Tavrel" test -f "$program_dir/tavrel.exe"
check "the installer puts the Qt platform plugin beside it" \
  test -f "$program_dir/platforms/qwindows.dll"
check "the Start menu has \"Tavrel\"" \
  test -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavrel.lnk"
w reg query "$uninstall_key" 2>/dev/null | tr -d '\r' >"$out/uninstall-key.txt"
check "Apps lists Tavrel $version by Korvelin" bash -c "
  grep -q 'DisplayName *REG_SZ *Tavrel\$' '$out/uninstall-key.txt' &&
  grep -q 'DisplayVersion *REG_SZ *$version\$' '$out/uninstall-key.txt' &&
  grep -q 'Publisher *REG_SZ *Korvelin\$' '$out/uninstall-key.txt' &&
  grep -q 'UninstallString' '$out/uninstall-key.txt'"

# The command line: text into a redirected output, a message box otherwise.
w "$program" --version >"$out/version.txt" 2>/dev/null
check "tavrel.exe --version > file writes \"Tavrel $version\"" \
  bash -c "tr -d '\r' <'$out/version.txt' | grep -qx 'Tavrel $version'"
w "$program" --help >"$out/help.txt" 2>/dev/null
check "tavrel.exe --help > file writes the Dutch help" grep -q "Gebruik: " "$out/help.txt"
w "$program" --poort COM3 2>"$out/option-error.txt" >/dev/null
check "an unknown option goes to a redirected error output" \
  grep -q "Onbekende optie 'poort'" "$out/option-error.txt"
# Started the way Explorer starts programs, with no output at all: a message box.
w start /unix "$program_dir/tavrel.exe" --version
if wait_for 30 bash -c "xwininfo -root -tree | grep -q '\"Tavrel\": '"; then
  pass "tavrel.exe --version without an output shows a message box"
  import -window root "$out/windows-version-box.png"
  xdotool search --name '^Tavrel$' windowactivate --sync key Return >/dev/null 2>&1 || true
else
  fail "tavrel.exe --version without an output shows a message box"
fi
USER=$wine_user wineserver -k >/dev/null 2>&1
USER=$wine_user wineserver -w

# The window, on a Wine desktop of its own: with no window manager on the X server, Wine would
# leave it unmaximised and without its title bar. At start it claims its data folder (the lock beside the working data), and the
# update check asks a closed port on loopback and writes its failure to WUPDATE.LOG in the
# user's cache folder.
TAVREL_UPDATE_URL=https://127.0.0.1:9 USER=$wine_user wine explorer /desktop=Tavrel,1920x1080 \
  "$program" >"$out/tavrel.log" 2>&1 &
if wait_for 90 bash -c "xwininfo -root -tree | grep -q '\"DRAV Tavrel\": '"; then
  pass "the installed tavrel.exe shows its main window \"DRAV Tavrel\""
  sleep 5
  import -window root "$out/windows-main.png"
  check "a screenshot of the window: $out/windows-main.png" test -s "$out/windows-main.png"
else
  xwininfo -root -tree >"$out/windows.txt" 2>&1
  fail "the installed tavrel.exe shows its main window \"DRAV Tavrel\" (windows: $out/windows.txt)"
fi
check "the failed update check is logged in %LOCALAPPDATA%\\Korvelin\\Tavrel\\cache" \
  wait_for 30 test -s "$update_log"
check "the program keeps its data in %APPDATA%\\Korvelin\\Tavrel of $wine_user" \
  wait_for 20 test -e "$appdata/Korvelin/Tavrel/tavrel.lock"
ls -la "$appdata/Korvelin/Tavrel" >"$out/data-folder.txt" 2>&1
USER=$wine_user wineserver -k >/dev/null 2>&1
USER=$wine_user wineserver -w

# The update check through Schannel: an HTTPS server on loopback (openssl s_server, serving
# files) with a certificate for 127.0.0.1 from a CA of our own, which TAVREL_UPDATE_CA names.
tls=$out/tls
mkdir -p "$tls/www/apps/Tavrel"
(
  cd "$tls"
  ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 2 -subj "/CN=Tavrel Test CA"
  openssl req "${ec[@]}" -keyout server.key -out server.csr -subj /CN=127.0.0.1
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
    >server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
    -days 2 -extfile server.ext
) >"$out/tls-setup.log" 2>&1
printf 'new program\n' >"$tls/www/apps/Tavrel/Tavrel-9.0.0.0.exe"
cat >"$tls/www/apps/Tavrel/Tavrel.INF" <<INF
[Update]
Version=9.0.0.0
File=/apps/Tavrel/Tavrel-9.0.0.0.exe
Size=$(stat -c %s "$tls/www/apps/Tavrel/Tavrel-9.0.0.0.exe")
SHA256=$(sha256sum "$tls/www/apps/Tavrel/Tavrel-9.0.0.0.exe" | cut -d' ' -f1)
INF
port=$((20000 + RANDOM % 20000))
(cd "$tls/www" && exec openssl s_server -quiet -accept "127.0.0.1:$port" -cert ../server.pem \
  -key ../server.key -WWW) >"$out/tls-server.log" 2>&1 &
tls_pid=$!
rm -f "$update_log"
TAVREL_UPDATE_URL=https://127.0.0.1:$port TAVREL_UPDATE_CA="$(w winepath -w "$tls/ca.pem")" \
  USER=$wine_user wine explorer /desktop=Tavrel,1920x1080 "$program" >"$out/tavrel-update.log" 2>&1 &
if wait_for 90 grep -q 'FILE:apps/Tavrel/Tavrel.INF' "$out/tls-server.log"; then
  pass "the update check reads the information file over HTTPS through Schannel"
  sleep 3
  import -window root "$out/windows-update-available.png"
elif grep -q 'SslHandshakeFailedError' "$update_log" 2>/dev/null; then
  # Seen with Wine 8: Schannel does not accept the server's certificate from the CA that
  # TAVREL_UPDATE_CA names. Not counted; see the README.
  echo "LIMIT the update check over HTTPS under Wine: $(cat "$update_log")"
else
  fail "the update check reads the information file over HTTPS through Schannel" \
    "($(cat "$update_log" 2>/dev/null))"
fi
USER=$wine_user wineserver -k >/dev/null 2>&1
USER=$wine_user wineserver -w
kill "$tls_pid" 2>/dev/null

# --- 3. the serial port ------------------------------------------------------------------------

echo "== 3. the tester on COM5"
# The simulator is a Linux program, built in a Linux build folder of its own.
cmake -S . -B build-win64-sim -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null &&
  cmake --build build-win64-sim -j 2 --target tester-sim >"$out/sim-build.log" 2>&1
printf 'on AB-12345 120 0\n' >"$out/sim-script.txt"
# With its standard input at its end it keeps answering until it is stopped.
build-win64-sim/tools/tester-sim/tester-sim --verbose --link "$out/tester" \
  --script "$out/sim-script.txt" </dev/null >"$out/sim.log" 2>&1 &
sim_pid=$!
if wait_for 10 test -e "$out/tester"; then
  ln -sfn "$(readlink "$out/tester")" "$WINEPREFIX/dosdevices/com5"
  pass "the simulator's pseudo-terminal $(readlink "$out/tester") is Wine's COM5"
else
  fail "the tester simulator starts (log: $out/sim.log)"
fi
# The Windows window connects and starts; +comm shows what Wine does with the port.
USER=$wine_user WINEDEBUG=+comm QT_QPA_PLATFORM=offscreen wine "$tbuild/tavrel_serialprobe.exe" COM5 4 \
  >"$out/serialprobe.txt" 2>"$out/serialprobe-comm.log"
cat "$out/serialprobe.txt"
# Wine lists only the serial devices it found itself, so COM5 is typed into the port box, as
# a pseudo-terminal's path is on Linux.
check "the Windows program opens COM5" grep -q '^after connect: .*port open' "$out/serialprobe.txt"
check "its polls reach the tester (the simulator's log)" grep -q '^poll [0-9]* -> ' "$out/sim.log"
# Known limit of Wine: the received-character event comes only from the serial driver's
# interrupt counters (TIOCGICOUNT), which a pseudo-terminal does not have, so the tester's
# answer is never read. Shown by the trace; the scan path is not reached.
if grep -q '^after start: .*scans [1-9]' "$out/serialprobe.txt"; then
  pass "the scanned transponder reaches the scan list"
else
  grep -n -i 'icount\|WaitCommEvent\|wait_on\|EV_RXCHAR' "$out/serialprobe-comm.log" | head -5
  if grep -qi 'TIOCGICOUNT\|icount' "$out/serialprobe-comm.log"; then
    echo "known Wine limit: no received-character event on a pseudo-terminal (see the trace" \
      "$out/serialprobe-comm.log); the scan is not read"
  else
    fail "the scanned transponder reaches the scan list, or the trace shows Wine's limit"
  fi
fi
kill "$sim_pid" 2>/dev/null
sim_pid=""

# --- the uninstaller ---------------------------------------------------------------------------

# The uninstaller goes on from a copy in the temporary folder, so its end is awaited below.
w "C:\\Program Files\\Tavrel\\Uninstall.exe" /S
check "the silent uninstall removes the program" wait_for 20 test ! -e "$program_dir"
check "the silent uninstall removes the Apps entry" bash -c \
  "! USER=$wine_user wine reg query '$uninstall_key' >/dev/null 2>&1"
check "the user's data stays after the uninstall" test -d "$appdata/Korvelin/Tavrel"

echo "Screenshots and logs: $out"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
