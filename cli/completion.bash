# bash completion for zarnekto: the commands, then each command's options as its --help lists
# them, and file names for everything else.
_zarnekto() {
  local cur=${COMP_WORDS[COMP_CWORD]} words
  if ((COMP_CWORD == 1)); then
    words=$("${COMP_WORDS[0]}" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z]*\)  .*/\1/p')
    COMPREPLY=($(compgen -W "$words --help --version" -- "$cur"))
  elif [[ $cur == -* ]]; then
    words=$("${COMP_WORDS[0]}" "${COMP_WORDS[1]}" --help 2>/dev/null |
      grep -o -- '\(^\|[[ ]\)--*[a-z][-a-z0-9]*' | tr -d '[ ' | sort -u)
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _zarnekto zarnekto
