# Bash completion for settings-ini: its commands and options, the files, and the value names after
# get and set (set's with the = that follows). -*- shell-script -*-

# The value names that start with $1 in any case, as settings-ini takes them, each followed by $2
# and written in the case being typed: "sc" offers scl, "CU" CURRENT-LEVEL.
_settings_ini_names() {
  local typed=$1 suffix=$2 name rest
  for name in main-timer-interval current-level max-tanks tanks-to-destroy form4-timer-interval \
    STI SCL SN SMT SLI; do
    [[ ${name,,} == "${typed,,}"* ]] || continue
    rest=${name:${#typed}}
    if [[ $typed == *[[:lower:]]* && $typed != *[[:upper:]]* ]]; then
      rest=${rest,,}
    elif [[ $typed == *[[:upper:]]* && $typed != *[[:lower:]]* ]]; then
      rest=${rest^^}
    fi
    COMPREPLY+=("$typed$rest$suffix")
  done
}

_settings_ini() {
  local cur prev words cword
  # NAME=TEXT stays one word.
  _init_completion -n = || return

  if [[ $cword -eq 1 ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W 'show get set' -- "$cur")
    fi
    return
  fi

  local command=${words[1]}
  case $command in
    show | get | set) ;;
    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    local options=--help
    [[ $command != show ]] || options+=' --json'
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [[ $cword -eq 2 ]]; then
    _filedir
  elif [[ $command == get && $cword -eq 3 ]]; then
    _settings_ini_names "$cur" ""
  elif [[ $command == set && $cur != *=* ]]; then
    _settings_ini_names "$cur" =
    compopt -o nospace
  elif [[ $command == show && $cword -eq 3 ]]; then
    mapfile -t COMPREPLY < <(compgen -W --json -- "$cur")
  fi
} &&
  complete -F _settings_ini settings-ini
