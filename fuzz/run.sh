#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own folder and runs each one for a
# bounded time. Usage: fuzz/run.sh [seconds per target, default 60]
# Environment: FUZZ_BUILD (build folder, default <repo>/build-fuzz), FUZZ_JOBS,
# FUZZ_WERROR=ON to fail the build at a compiler warning.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
seconds="${1:-60}"
build="${FUZZ_BUILD:-$root/build-fuzz}"
out="$here/out"

command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing (apt-get install clang)" >&2; exit 1; }
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFISKORA_WERROR="${FUZZ_WERROR:-OFF}" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-4}"

# Seeds: a small valid file of each kind.
seed() {  # name, bytes as printf escapes
  mkdir -p "$out/$1-seed"
  printf "$3" > "$out/$1-seed/$2"
}
z() { printf '\\x00%.0s' $(seq "$1"); }
ones() { printf '\\x01%.0s' $(seq "$1"); }
seed document fk3-normal "FK3\x01\x02\x03\x04\x05\x06\x07\x08\x09\x00\x02ab$(z 8)$(z 4)\x01\x01\x00\x00\x03x.y$(z 112)"
seed document qv3-smart "QV3$(z 10)$(z 11)$(z 4)\x00\x00\x00\x00\x01a$(z 74)"
seed document fk3-big "FK3$(z 10)$(z 11)$(z 4)\x00\x02\x00\x00$(z 216)"
seed summary sum3-row "SUM3\x0a15.12.2026$(z 2)\x00\x04Rok1$(z 26)\x00\x01\x00$(z 4)\x03abc$(z 57)"
seed language sections "MENU{File;Edit ;}\r\ncaptions { OK;;Cancel;// a comment\nClose;}OTHER{x;}MESSAGES{%%s !;}"
mkdir -p "$out/language-seed" && cp "$root/data/Language/English.lng" "$out/language-seed/shipped.lng"
# Old-version documents, every byte shifted by (lines mod 7) + 1: an entry and a
# password line "heslo:abc" (shift 3, CR LF), and one entry alone (shift 2, LF).
seed old_import entry-password '4814515359?\x24G\x24AUhqw?\x24P\x24AQDM?\x24V\x24A3?\x24S\x24A453\x2f83?\x24Y\x24A\r\nkhvor=def\r\n'
seed old_import entry '2302304248>\x23F\x23@Ucng>\x23O\x23@RT>\x23U\x23@;;0;>\x23R\x23@2>\x23X\x23@\n'
# Plug-in list: 258-byte records (counted path, Usable, WasLoaded).
seed plugin_list two-records "\x11/nonexistent/a.so$(z 238)\x01\x00\x0brel/../b.so$(z 244)\x00\x01"
# User settings: one whole 394-byte record, and a short file that gets the defaults.
seed user_settings record "$(ones 11)\x04/bak$(z 146)$(ones 6)\x0c Last mounth$(z 38)\x04ZOST$(z 1)\x00\x01\x0c\xea\x07$(ones 10)\x08/plugins$(z 142)\x00\x01\x00"
seed user_settings short "\x01\x00\x01\x01\x01"
# Users file: two 43-byte records (name, password, has-password) and a partial one.
seed users two-records "\x04ABCD$(z 21)\x03xyz$(z 12)\x01\x02ab$(z 23)$(z 16)\x00\x02cd"
# Shortcut files: 43-byte records (meaning, code, link); a linked and an informative one.
seed shortcuts three "\x04Food$(z 26)\x04FOOD$(z 1)$(z 6)\x04Fuel$(z 26)\x04FUEL$(z 1)\x04FOOD$(z 1)\x04Save$(z 26)\x04SAVE$(z 1)\x05!\$@#!"
# Undo files: 1048-byte records (kind, row, the 1040-byte entry), one with a partial tail.
seed history edited "\x02$(z 3)\x02$(z 3)\x0816.12.26$(z 247)\x04Item$(z 251)$(z 256)$(z 256)\x00\x00\x00\x00\x00\x00\x24\x40$(z 8)"
seed history partial "\x01$(z 1047)\x00\x01"
seed last_sum two "/home/jana/Jan2024.qv3\r\n/home/jana/Feb 2024.qv3\nrelative.qv3\r"
seed tips two "[0]\r\nNADPIS=\"Tip\"\r\nTIP=\"first|second|\"\r\n[1]\nTIP=x|y\n[x]\n"
mkdir -p "$out/tips-seed" && cp "$root/data/tips-en.ini" "$out/tips-seed/shipped.ini"
# A document loads into the account window from the document seeds.
mkdir -p "$out/account_document-seed" && cp "$out/document-seed/"* "$out/account_document-seed/"
# Backups: gzip members of each document seed and of a text.
mkdir -p "$out/restore-seed"
for f in "$out/document-seed/"*; do gzip -n -c "$f" > "$out/restore-seed/$(basename "$f").zal"; done
printf 'just some text\n' | gzip -n -c > "$out/restore-seed/text.zal"

# The toolkit's own libraries keep caches to the end of the process; the same
# suppressions as the test runs keep them out of the leak reports.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen

status=0
for target in document_fuzz summary_fuzz language_fuzz old_import_fuzz plugin_list_fuzz user_settings_fuzz \
    users_fuzz shortcuts_fuzz history_fuzz last_sum_fuzz restore_fuzz tips_fuzz account_document_fuzz; do
  kind="${target%_fuzz}"
  corpus="$out/$kind-corpus"
  mkdir -p "$corpus" "$out/$kind-artifacts"
  echo "== $target for ${seconds}s"
  if ! "$build/$target" "$corpus" "$out/$kind-seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/$kind-artifacts/" -print_final_stats=1 2>"$out/$target.log"; then
    echo "$target found a failure; see $out/$target.log and $out/$kind-artifacts/" >&2
    tail -40 "$out/$target.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$out/$target.log" || tail -3 "$out/$target.log"
  fi
done
exit $status
