#!/usr/bin/env bash
# Checks a built Varnoxel.dll without running it: the PE format of its architecture, the two
# exports and nothing else, only DLLs every Windows has, and (32-bit) no instruction beyond SSE2.
# Usage: check-dll.sh OBJDUMP VARNOXEL.DLL x64|x86
set -euo pipefail
objdump=$1 dll=$2 arch=$3
headers=$("$objdump" -p "$dll")
fail() { echo "FAIL: $*"; exit 1; }

format=$(awk '/file format/ {print $NF; exit}' <<< "$headers")
expected=$([ "$arch" = x64 ] && echo pei-x86-64 || echo pei-i386)
[ "$format" = "$expected" ] || fail "format $format, expected $expected"

exports=$(echo "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/^\t\[/ {print $NF}' | sort | tr '\n' ' ')
[ "$exports" = "VSTPluginMain main " ] || fail "exports: $exports"

system_dlls=" advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll user32.dll "
imports=$(echo "$headers" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | tr '\n' ' ')
for name in $imports; do
  [[ "$system_dlls" == *" $name "* ]] || fail "imports $name (imports: $imports)"
done

if [ "$arch" = x86 ]; then
  # SSE3 and later (SSSE3, SSE4, AVX and its VEX forms, FMA, BMI). tzcnt is left out: GCC writes "rep bsf", which a processor
  # without BMI runs as bsf, and objdump names tzcnt.
  beyond='\b(addsubp[sd]|h(add|sub)p[sd]|movddup|movs[hl]dup|lddqu|fisttp|pshufb|phadd|phsub|pmaddubsw|pmulhrsw|palignr|psign|pabs|blendv?p[sd]|pblend|round[sp][sd]|dpp[sd]|ptest|pmulld|pextr[dq]|pinsr[dq]|extractps|insertps|pmov[sz]x|packusdw|pcmpeqq|pcmpgtq|crc32|pcmp[ei]str|popcnt|lzcnt|andn|v[a-z]+[sp][sd]|vzeroupper|vfmadd)\b|%ymm|%zmm'
  disassembly=$("$objdump" -d --no-show-raw-insn "$dll")
  found=$(grep -E "$beyond" <<< "$disassembly" || true)
  [ -z "$found" ] || fail "instructions beyond SSE2:"$'\n'"$(echo "$found" | head -20)"
  sse2=$(grep -cE '\b(mulss|addss|mulsd|cvtsi2ss|movss)\b' <<< "$disassembly" || true)
  [ "$sse2" -gt 1000 ] || fail "only $sse2 SSE arithmetic instructions: is -mfpmath=sse in effect?"
  echo "no instruction beyond SSE2; $sse2 scalar SSE instructions"
fi
echo "$dll: $format, exports $exports, imports $imports"
