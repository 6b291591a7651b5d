# Bash completion of timetable: its options, a batch after the options that take one, today's date
# after --from and --date, and only the options that may still follow the ones already given.

_timetable()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
    --week | --ics | --day | --next)
        mapfile -t COMPREPLY < <(compgen -W 'D1 D2 D3 D4' -- "$cur")
        return
        ;;
    --from | --date)
        mapfile -t COMPREPLY < <(compgen -W "$(date +%Y-%m-%d)" -- "$cur")
        return
        ;;
    --weeks)
        return
        ;;
    esac

    # The options given so far, each with its value.
    local given=' ' word
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
        --help | --version) return ;; # nothing after them is read
        --*) given+="$word " ;;
        esac
    done

    local offered
    case $given in
    *' --ics '* | *' --from '* | *' --weeks '*) offered='--ics --from --weeks' ;;
    *' --day '* | *' --date '*) offered='--day --date' ;;
    *' --week '* | *' --next '*) offered= ;;
    *) offered='--help --version --week --ics --day --next' ;;
    esac
    # An option is given once.
    local option still=
    for option in $offered; do
        [[ $given == *" $option "* ]] || still+="$option "
    done
    mapfile -t COMPREPLY < <(compgen -W "$still" -- "$cur")
}
complete -F _timetable timetable
