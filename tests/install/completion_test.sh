#!/usr/bin/env bash
# completion_test.sh DIR: the bash completion of skelmarc and skelmar on a table of command
# lines, with bash-completion's two helpers stood in for (this machine need not have it).
set -euo pipefail
dir=$1
_init_completion() {
  words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
  cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]:-}
}
_filedir() { COMPREPLY=("files:${1:-any}"); }
complete() { :; }
# shellcheck source=/dev/null
source "$dir/skelmarc"
# shellcheck source=/dev/null
source "$dir/skelmar"

status=0
check() { # function expected words...
  local fn=$1 expected=$2
  shift 2
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
  "$fn" || true
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$*' completes to '$got', expected '$expected'" >&2
    status=1
  fi
}
check _skelmarc "run" skelmarc ru
check _skelmarc "compile" skelmarc comp
check _skelmarc "--set --seed --step --step-over --speed" skelmarc run prog.skp --s
check _skelmarc "slow second" skelmarc run prog.skp --speed s
check _skelmarc "pascal python" skelmarc compile --language p
check _skelmarc "files:@(skp|skb|sky|skx|skc|SKP|SKB|SKY|SKX|SKC)" skelmarc run ""
check _skelmarc "files:@(skc|SKC)" skelmarc compile prog.skp -o ""
check _skelmarc "files:@(sko|SKO)" skelmarc format prog.skp --options ""
check _skelmarc "PCodeAD PCodeAH PCodeND PCodeNH" skelmarc table PC
check _skelmarc "files:@(skp|skb|sky|skx|SKP|SKB|SKY|SKX)" skelmarc table Lexemes ""
check _skelmarc "basic" skelmarc example b
check _skelmarc "" skelmarc example basic ""
check _skelmarc "--csv" skelmarc table Usage prog.skp --cs
check _skelmarc "" skelmarc run prog.skp --seed ""
check _skelmar "--version" skelmar --v
check _skelmar "files:@(skp|skb|sky|skj|skx|skc|SKP|SKB|SKY|SKJ|SKX|SKC)" skelmar ""
[ $status -eq 0 ] && echo "completion ok"
exit $status
