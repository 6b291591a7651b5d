# Bash completion of timetable: its options, a batch after the options that take one (also after an
# equals sign), in the case that the user began it with, today's date after --from and --date and
# now after --at, auto, never and always after --color=, file names after a redirection, and only
# the options that may still follow the ones already given, each read as the program reads it, in
# full or by a beginning that no other option shares; an option where --find's TEXT goes only once a
# dash is typed, and nothing after that TEXT, where the options have ended, nor after an option that
# the program refuses. It works with bash-completion loaded, and without it, where it completes no
# file names.

# The long options, in the program's table.
_timetable_options='--help --version --week --grid --ics --from --weeks --courses --find --day
  --date --days --next --at --json --color'

# Sets REPLY to the option that the word names before any equals sign, as the program reads it:
# its name in full, or the one option whose name begins with it; else the word itself.
_timetable_option()
{
    local word=${1%%=*} option found=()
    for option in $_timetable_options; do
        if [[ $option == "$word" ]]; then
            REPLY=$option
            return
        fi
        [[ $option == "$word"* ]] && found+=("$option")
    done
    if ((${#found[@]} == 1)); then
        REPLY=${found[0]}
    else
        REPLY=$word
    fi
}

_timetable()
{
    local cur prev words cword split was_split comp_args
    # bash-completion's own start splits --option=value and completes redirections itself.
    if declare -F _comp_initialize >/dev/null; then
        _comp_initialize -s -- "$@" || return
        split=$was_split
    elif declare -F _init_completion >/dev/null; then
        _init_completion -s || return
    else
        # Without bash-completion: bash's own words, which an equals sign splits.
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        split=false
        if [[ $cur == = ]]; then
            cur= prev=${COMP_WORDS[COMP_CWORD - 1]} split=true
        elif [[ $prev == = ]] && ((cword > 1)); then
            prev=${COMP_WORDS[COMP_CWORD - 2]} split=true
        fi
    fi
    local REPLY
    _timetable_option "$prev"
    [[ $prev == --* && $prev != *=* ]] || REPLY=$prev
    case $REPLY in
    --week | --grid | --ics | --courses | --find | --day | --next)
        local batches='D1 D2 D3 D4'
        [[ $cur == d* ]] && batches='d1 d2 d3 d4'
        mapfile -t COMPREPLY < <(compgen -W "$batches" -- "$cur")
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
    --color)
        # Its WHEN follows an equals sign alone; the next word is never its value.
        if [[ $split == true ]]; then
            mapfile -t COMPREPLY < <(compgen -W 'auto never always' -- "$cur")
            return
        fi
        ;;
    esac
    [[ $split == true ]] && return

    # The options given so far, each by its full name, their values passed over; an operand ends
    # the options.
    local given=' ' word value=false
    local i
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        # Without bash-completion an equals sign is a word of its own, and the value follows it.
        if [[ $word == = ]]; then
            value=true
            continue
        fi
        if [[ $value == true ]]; then
            value=false
            continue
        fi
        case $word in
        -h | --help | -V | --version) return ;; # nothing after them is read
        --) return ;;
        --*)
            _timetable_option "$word"
            case $REPLY in
            --help | --version) return ;;
            esac
            # After an option that the program does not know, or cannot tell from another, the
            # line is refused: nothing is offered.
            [[ " ${_timetable_options//$'\n'/ } " == *" $REPLY "* ]] || return
            given+="$REPLY "
            [[ $word != *=* && $REPLY != --json && $REPLY != --color ]] && value=true
            ;;
        '>' | '>>' | '<') value=true ;; # a redirection's file
        -* | '>'* | '<'*) ;;
        *) return ;;
        esac
    done

    local offered
    case $given in
    *' --ics '* | *' --from '* | *' --weeks '*) offered='--ics --from --weeks' ;;
    *' --day '* | *' --date '* | *' --days '*) offered='--day --date --days --json --color' ;;
    *' --next '* | *' --at '*) offered='--next --at --json --color' ;;
    *' --week '*) offered= ;;
    *' --grid '*) offered='--json --color' ;;
    *' --courses '* | *' --find '*) offered=--json ;;
    *' --json '*) offered='--grid --courses --find --day --next' ;;
    *' --color '*) offered='--grid --day --next' ;;
    *) offered='-h --help -V --version --week --grid --ics --courses --find --day --next --json
  --color' ;;
    esac
    # Where --find's TEXT goes, an option is offered only once a dash is typed.
    [[ $given == *' --find '* && $cur != -* ]] && return
    # An option is given once.
    local option still=
    for option in $offered; do
        [[ $given == *" $option "* ]] || still+="$option "
    done
    mapfile -t COMPREPLY < <(compgen -W "$still" -- "$cur")
}
complete -F _timetable timetable
