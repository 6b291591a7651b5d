# Fish completion of timetable: its options, a batch after the options that take one, today's date
# after --from and --date, and only the options that may still follow the ones already given.

# Writes what may come next on the command line: a batch, a date, or the options still open.
function __timetable_next
    set -l words (commandline -opc)
    set -e words[1]
    switch "$words[-1]"
        case --week --ics --day --next
            printf '%s\n' D1 D2 D3 D4
            return
        case --from --date
            date +%Y-%m-%d
            return
        case --weeks
            return
    end
    set -l given
    for word in $words
        switch $word
            case --help --version
                return # nothing after them is read
            case '--*'
                set -a given $word
        end
    end
    set -l offered --help --version --week --ics --day --next
    if contains -- --ics $given; or contains -- --from $given; or contains -- --weeks $given
        set offered --ics --from --weeks
    else if contains -- --day $given; or contains -- --date $given
        set offered --day --date
    else if contains -- --week $given; or contains -- --next $given
        set offered
    end
    # An option is given once.
    for option in $offered
        contains -- $option $given; or echo $option
    end
end

complete -c timetable -f -a '(__timetable_next)'
