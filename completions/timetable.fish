# Fish completion of timetable: its options, a batch after the options that take one (also after an
# equals sign), today's date after --from and --date and now after --at, auto, never and always
# after --color=, and only the options that may still follow the ones already given, each read as
# the program reads it, in full or by a beginning that no other option shares; an option where
# --find's TEXT goes only once a dash is typed, and nothing after that TEXT, where the options have
# ended, nor after an option that the program refuses.

# Writes the long options, in the program's table.
function __timetable_longs
    printf '%s\n' --help --version --week --grid --ics --from --weeks --courses --find --day \
        --date --days --next --at --json --color
end

# Writes the option that the word names before any equals sign, as the program reads it: its name
# in full, or the one option whose name begins with it; else the word itself.
function __timetable_option
    set -l word (string split -m 1 = -- $argv[1])[1]
    set -l options (__timetable_longs)
    if contains -- $word $options
        echo $word
        return
    end
    set -l found (string match -- "$word*" $options)
    if test (count $found) -eq 1
        echo $found
    else
        echo $word
    end
end

# Writes what may come after the option: a batch, a date, a time, or nothing.
function __timetable_values
    switch $argv[1]
        case --week --grid --ics --courses --find --day --next
            printf '%s\n' D1 D2 D3 D4
        case --from --date
            date +%Y-%m-%d
        case --at
            date +%Y-%m-%dT%H:%M
        case --color
            printf '%s\n' auto never always
    end
end

# Writes what may come next on the command line: a value, or the options still open.
function __timetable_next
    set -l words (commandline -opc)
    set -e words[1]
    set -l current (commandline -ct)
    if string match -q -- '--*=*' $current
        set -l option (string split -m 1 = -- $current)[1]
        for value in (__timetable_values (__timetable_option $option))
            echo $option=$value
        end
        return
    end
    if string match -q -- '--*' "$words[-1]"; and not string match -q -- '*=*' "$words[-1]"
        switch (__timetable_option $words[-1])
            case --week --grid --ics --courses --find --day --next --from --date --at --weeks --days
                __timetable_values (__timetable_option $words[-1])
                return
        end
    end
    # The options given so far, each by its full name, their values passed over; an operand ends
    # the options.
    set -l given
    set -l value false
    for word in $words
        if test $value = true
            set value false
            continue
        end
        switch $word
            case -h --help -V --version --
                return # nothing after them is read
            case '--*'
                set -l option (__timetable_option $word)
                contains -- $option --help --version; and return
                # An option that the program does not know, or cannot tell from another: the
                # line is refused, and nothing is offered.
                contains -- $option (__timetable_longs); or return
                set -a given $option
                if not string match -q -- '*=*' $word; and not contains -- $option --json --color
                    set value true
                end
            case '-*'
            case '*'
                return
        end
    end
    set -l offered -h --help -V --version --week --grid --ics --courses --find --day --next --json \
        --color
    if contains -- --ics $given; or contains -- --from $given; or contains -- --weeks $given
        set offered --ics --from --weeks
    else if contains -- --day $given; or contains -- --date $given; or contains -- --days $given
        set offered --day --date --days --json --color
    else if contains -- --next $given; or contains -- --at $given
        set offered --next --at --json --color
    else if contains -- --week $given
        set offered
    else if contains -- --grid $given
        set offered --json --color
    else if contains -- --courses $given; or contains -- --find $given
        set offered --json
    else if contains -- --json $given
        set offered --grid --courses --find --day --next
    else if contains -- --color $given
        set offered --grid --day --next
    end
    # Where --find's TEXT goes, an option is offered only once a dash is typed.
    if contains -- --find $given; and not string match -q -- '-*' $current
        return
    end
    # An option is given once.
    for option in $offered
        contains -- $option $given; or echo $option
    end
end

complete -c timetable -f -a '(__timetable_next)'
