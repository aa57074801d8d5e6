# zsh -f complete-in-zsh.zsh COMPLETIONS OUT [FOLDER LINE]...: for the i-th pair, writes to OUT.i, one
# a line, the candidates zsh offers when Tab is pressed at the end of LINE in FOLDER, with the
# completion functions of the folder COMPLETIONS first in fpath. One interactive zsh in a pseudo-terminal does
# the completing (compinit is slow, so once for all); compadd is wrapped to note what it adds, and
# a function run after each completion marks it done.
zmodload zsh/zpty
completions=$1 out=$2
shift 2
zpty shell zsh -f -i
zpty -w shell "fpath=(${(q)completions} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell "compadd() {
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi
  local -a hits prefix; zparseopts -E -a prefix P:
  builtin compadd -A hits \"\$@\"
  (( \$#hits )) && print -rl -- \${prefix[2]}\${^hits} >> \$candidates
  builtin compadd \"\$@\"
}"
zpty -w shell "completed() { : >> \$candidates; : > \$candidates.done }"
zpty -w shell "bindkey '^I' complete-word; bindkey '^U' kill-whole-line"
integer i=0
while (( $# >= 2 )); do
  (( ++i ))
  rm -f $out.$i $out.$i.done
  # zsh empties comppostfuncs after each completion.
  zpty -w shell "cd ${(q)1} && candidates=${(q)out}.$i && comppostfuncs=(completed)"
  zpty -w -n shell "$2"$'\t'
  for _ in {1..400}; do [[ -e $out.$i.done ]] && break; sleep 0.05; done
  [[ -e $out.$i.done ]] || { zpty -d shell; exit 1; }
  zpty -w -n shell $'\C-u'
  shift 2
done
zpty -d shell
