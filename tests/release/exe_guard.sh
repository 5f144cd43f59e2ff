#!/usr/bin/env bash
# Checks the release exe against its limits and says which one it breaks:
# at most 91,136 bytes once stripped, imports from KERNEL32, USER32, GDI32,
# ADVAPI32 and msvcrt only, and ASLR (.reloc, DYNAMIC_BASE) and NX kept.
# Usage: exe_guard.sh EXE OBJDUMP STRIP
set -u
if [ $# -ne 3 ]; then
  echo "usage: $0 EXE OBJDUMP STRIP" >&2
  exit 2
fi
exe="$1" objdump="$2" strip="$3"
limit=91136
allowed="KERNEL32.DLL USER32.DLL GDI32.DLL ADVAPI32.DLL MSVCRT.DLL"

copy="$(mktemp)"
trap 'rm -f "$copy"' EXIT
cp "$exe" "$copy" && "$strip" "$copy" || { echo "exe guard: cannot strip a copy of $exe"; exit 1; }

failed=0
size=$(stat -c %s "$copy")
if [ "$size" -gt "$limit" ]; then
  echo "exe guard: size: $(basename "$exe") is $size bytes stripped, over the limit of $limit"
  failed=1
fi

headers="$("$objdump" -p "$copy")"
for dll in $(awk '/DLL Name:/ {print $3}' <<<"$headers"); do
  upper="${dll^^}"
  if [[ " $allowed " != *" $upper "* ]]; then
    echo "exe guard: imports: $dll is not one of KERNEL32, USER32, GDI32, ADVAPI32 and msvcrt"
    failed=1
  fi
done

for flag in DYNAMIC_BASE NX_COMPAT; do
  if ! grep -qw "$flag" <<<"$headers"; then
    echo "exe guard: $flag is not set"
    failed=1
  fi
done
if ! "$objdump" -h "$copy" | grep -qw '\.reloc'; then
  echo "exe guard: the exe has no .reloc section, so it cannot be moved (ASLR)"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "exe guard: $size bytes stripped (limit $limit), imports and ASLR/NX as they should be"
exit "$failed"
