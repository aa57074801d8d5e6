# bash completion for brisvane-cli                              -*- shell-script -*-
# The commands and each command's options follow cli/OptionTable.cpp; tests/cli/CompletionTest.cpp
# fails when they part.

_brisvane_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    # The command is the first word that is not an option; before it only these stand.
    local command='' i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '-h --help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W 'extract extract-tree convert convert-tree list thumbnail pack' -- "$cur"))
        fi
        return
    fi

    # After "--" every word is an input.
    local ended=''
    for ((i = i + 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && ended=yes
    done

    if [[ -z $ended ]]; then
        case $prev in
            -o | --output)
                # convert writes a bitmap or into a folder; the others want a folder.
                if [[ $command == convert ]]; then
                    _filedir bmp
                else
                    _filedir -d
                fi
                return
                ;;
            -s | --size | --group | --lang | --name | --sizes | --png-from | --hotspot)
                return # a number, a list of them, a name or #N
                ;;
            --icon-theme)
                _filedir -d
                return
                ;;
        esac
        $split && return

        if [[ $cur == -* ]]; then
            local options
            case $command in
                extract) options='-o --output -v --verbose --original --png --size --all-images --icon-theme --name --cursors --animated --group --lang' ;;
                extract-tree) options='-o --output -v --verbose --original --png --size --all-images --cursors --animated --any-name --keep-folders' ;;
                convert) options='-o --output' ;;
                convert-tree) options='-o --output -v --verbose --keep-going --keep-folders' ;;
                list) options='-v --verbose --json --cursors --animated --group --lang' ;;
                thumbnail) options='-s --size -v --verbose --group --lang' ;;
                pack) options='-v --verbose --sizes --png-from --hotspot' ;;
                *) return ;;
            esac
            COMPREPLY=($(compgen -W "$options -- -h --help" -- "$cur"))
            return
        fi
    fi

    # The inputs: what each command reads.
    case $command in
        extract-tree | convert-tree) _filedir -d ;;
        convert) _filedir ico ;;
        extract | list | thumbnail) _filedir ;;
        pack) _filedir '@(png|ico|cur)' ;; # the icon or cursor file to write, then its pictures
    esac
} &&
    complete -F _brisvane_cli brisvane-cli

# ex: filetype=sh
