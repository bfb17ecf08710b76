#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers
#
# The machine model and the demo keep no state at namespace scope: every
# variable of theirs is a member of a pc::Machine or a demo::Demo, so that a
# process can hold as many demos as it likes. Their static libraries define
# no data object in a writable section (.data, .bss and their thread-local
# forms); constants sit in .rodata or, where they hold addresses, in
# .data.rel.ro, which is read-only once the program is loaded. What the
# compiler and its sanitizers put there for themselves is let be.
#
# usage: no_mutable_state.sh LIBRARY...
# Exit status 77 when objdump is missing.
set -euo pipefail

if ! command -v objdump >/dev/null; then
  echo "skipped: objdump is not installed"
  exit 77
fi

status=0
for library in "$@"; do
  # objdump -t: value, flags, section, size, name. Objects only (flag O).
  found=$(objdump -t -C "$library" |
    awk '$0 ~ / O / {
           for (i = 1; i <= NF; ++i) if ($i ~ /^\./) { section = $i; break }
           if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/) next
           if (section ~ /^\.data\.rel\.ro(\.|$)/) next
           # After the tab: the size, maybe ".hidden", then the name.
           name = substr($0, index($0, "\t") + 1); sub(/^[0-9a-f]+ +/, "", name); sub(/^\.hidden +/, "", name)
           if (name ~ /^(DW\.ref\.__gxx_personality_v0|__(asan|odr_asan|sancov|ubsan|tsan)|___asan|\.L)/) next
           print section " " name
         }')
  if [[ -n "$found" ]]; then
    echo "$(basename "$library") keeps state at namespace scope:"
    echo "$found" | sed 's/^/  /'
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "no writable data in: $(for l in "$@"; do basename "$l"; done | tr '\n' ' ')"
exit $status
