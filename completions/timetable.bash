# Bash completion of timetable: its options, a batch after the options that take one (also after
# an equals sign), today's date after --from and --date and now after --at, file names after a
# redirection, and only the options that may still follow the ones already given; nothing for the
# text of --find, which is the user's own.

_timetable()
{
    local cur prev words cword split was_split comp_args
    # bash-completion's own start splits --option=value and completes redirections itself.
    if declare -F _comp_initialize >/dev/null; then
        _comp_initialize -s -- "$@" || return
        split=$was_split
    else
        _init_completion -s || return
    fi
    case $prev in
    --week | --ics | --courses | --find | --day | --next)
        mapfile -t COMPREPLY < <(compgen -W 'D1 D2 D3 D4' -- "$cur")
        return
        ;;
    --from | --date)
        mapfile -t COMPREPLY < <(compgen -W "$(date +%Y-%m-%d)" -- "$cur")
        return
        ;;
    --at)
        mapfile -t COMPREPLY < <(compgen -W "$(date +%Y-%m-%dT%H:%M)" -- "$cur")
        return
        ;;
    --weeks | --days)
        return
        ;;
    esac
    [[ $split == true ]] && return

    # The options given so far, each by its name without a value after an equals sign.
    local given=' ' word
    local i
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        case $word in
        -h | --help | -V | --version) return ;; # nothing after them is read
        --) return ;;
        --*) given+="${word%%=*} " ;;
        esac
    done

    local offered
    case $given in
    *' --ics '* | *' --from '* | *' --weeks '*) offered='--ics --from --weeks' ;;
    *' --day '* | *' --date '* | *' --days '*) offered='--day --date --days' ;;
    *' --next '* | *' --at '*) offered='--next --at' ;;
    *' --week '* | *' --courses '* | *' --find '*) offered= ;;
    *) offered='-h --help -V --version --week --ics --courses --find --day --next' ;;
    esac
    # An option is given once.
    local option still=
    for option in $offered; do
        [[ $given == *" $option "* ]] || still+="$option "
    done
    mapfile -t COMPREPLY < <(compgen -W "$still" -- "$cur")
}
complete -F _timetable timetable
