#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# zeptool's completions as each shell uses them: the scripts that
# `zeptool completion SHELL` writes parse in bash, zsh and fish, and each
# completes commands at each level, options, the words an option takes, and
# directories where a directory is asked for.
#
# usage: zeptool_completion.sh ZEPTOOL
# Exit status 77 when zsh or fish is not installed.
set -euo pipefail

zeptool=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/common.sh"
require_tools zsh fish

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

for shell in bash zsh fish; do
  "$zeptool" completion "$shell" -o "$work/completion.$shell" || fail "no script for $shell"
  "$shell" -n "$work/completion.$shell" || fail "the $shell script does not parse"
done
if "$zeptool" completion tcsh >/dev/null 2>"$work/err"; then fail "a script for tcsh"; fi
grep -q "bash, zsh or fish" "$work/err" || fail "tcsh refused without naming the shells"

cd "$work"
mkdir datadir
touch afile
# bash_completes LINE: what bash offers for the last word of LINE (a line
# ending with a space completes a new word), sorted, one a line.
bash_completes() {
  bash -c '. "$1"; read -ra COMP_WORDS <<<"$2"; [[ $2 == *" " ]] && COMP_WORDS+=("");
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zeptool; printf "%s\n" "${COMPREPLY[@]}" | sort' \
    _ "$work/completion.bash" "$1"
}
fish_completes() {
  # fish ends a directory with a slash, bash not
  fish -c 'source $argv[1]; complete -C $argv[2]' "$work/completion.fish" "$1" | cut -f1 |
    sed 's|/$||' | sort
}
# zsh filters by what is typed itself (in _describe, compadd, _files): with
# those stubbed to print what they are handed, the script's own choice shows.
zsh_completes() {
  zsh -c '_describe() { local -a items; items=("${(@P)4}"); print -rl -- ${items%%:*}; }
    compadd() { shift; print -rl -- "$@"; }
    _files() { print -r -- "files $*"; }
    _message() { print -r -- "free"; }
    words=(${(z)2}); [[ $2 == *" " ]] && words+=("")
    CURRENT=${#words}; source $1' _ "$work/completion.zsh" "$1" | sort
}
# zsh_offers LINE WORDS...: the zsh script hands exactly WORDS for LINE.
zsh_offers() {
  local line=$1 wanted got
  shift
  wanted=$(printf '%s\n' "$@" | sort)
  got=$(zsh_completes "$line")
  [ "$got" = "$wanted" ] || fail "zsh completes '$line' with [${got//$'\n'/ }], not [${wanted//$'\n'/ }]"
}
zsh_offers "zeptool font " build sheet
zsh_offers "zeptool logo x" decode encode generate icon
zsh_offers "zeptool play --pacing " blend free retime vsync
zsh_offers "zeptool completion " bash fish zsh
zsh_offers "zeptool record --data " "files -/"
zsh_offers "zeptool check " "files -/"
zsh_offers "zeptool record --frames " free
zsh_offers "zeptool shot --" -h --help --help-all --data --link --keys --text --console --frame --from -o \
  --output --scale

# expect LINE WORDS...: bash and fish offer exactly WORDS for LINE.
expect() {
  local line=$1 wanted got shell
  shift
  wanted=$(printf '%s\n' "$@" | sort)
  for shell in bash fish; do
    got=$("${shell}_completes" "$line")
    [ "$got" = "$wanted" ] || fail "$shell completes '$line' with [${got//$'\n'/ }], not [${wanted//$'\n'/ }]"
  done
}
expect "zeptool rec" record
expect "zeptool font " build sheet
expect "zeptool logo enc" encode
expect "zeptool record --fr" --frames --from
expect "zeptool shot --fr" --frame --from
expect "zeptool play --pacing " blend free retime vsync
expect "zeptool completion " bash fish zsh
expect "zeptool record --data " datadir
expect "zeptool check " datadir
echo "bash, zsh and fish scripts parse and complete as the command tree says"
