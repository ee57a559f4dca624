# Bash completion for settings-ini: its commands and options, the files, and the value names after
# get and set (set's with the = that follows). -*- shell-script -*-

_settings_ini() {
  local cur prev words cword
  # NAME=TEXT stays one word.
  _init_completion -n = || return

  local names='main-timer-interval current-level max-tanks tanks-to-destroy form4-timer-interval
               STI SCL SN SMT SLI'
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
    mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur")
  elif [[ $command == set && $cur != *=* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$names" -S = -- "$cur")
    compopt -o nospace
  elif [[ $command == show && $cword -eq 3 ]]; then
    mapfile -t COMPREPLY < <(compgen -W --json -- "$cur")
  fi
} &&
  complete -F _settings_ini settings-ini
