# fish completion for brisvane-cli. The commands and each command's options follow
# cli/OptionTable.cpp; tests/cli/CompletionTest.cpp fails when they part.

set -l commands extract extract-tree convert convert-tree list thumbnail pack
set -l before_command "not __fish_seen_subcommand_from $commands"
set -l reads_any "__fish_seen_subcommand_from extract list thumbnail; and not __fish_prev_arg_in -o --output -s --size --group --lang --icon-theme --name"
complete -c brisvane-cli -f

complete -c brisvane-cli -n $before_command -a extract -d 'save every icon of a file as 16-colour .ico files'
complete -c brisvane-cli -n $before_command -a extract-tree -d 'extract every .exe and .dll below a folder'
complete -c brisvane-cli -n $before_command -a convert -d 'render an icon file as a 32 x 32 .bmp'
complete -c brisvane-cli -n $before_command -a convert-tree -d 'convert every .ico below a folder'
complete -c brisvane-cli -n $before_command -a list -d 'list the icons of a file'
complete -c brisvane-cli -n $before_command -a thumbnail -d 'write a file manager thumbnail'
complete -c brisvane-cli -n $before_command -a pack -d 'make an .ico or .cur file of PNG pictures'
complete -c brisvane-cli -n $before_command -l version -d 'show the version'
complete -c brisvane-cli -s h -l help -d 'show the help'

# What each command reads: any file, an icon file (listed first, as fish does), or a folder.
complete -c brisvane-cli -n $reads_any -F
complete -c brisvane-cli -n '__fish_seen_subcommand_from convert' -a '(__fish_complete_suffix .ico)'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract-tree convert-tree' -a '(__fish_complete_directories)'
complete -c brisvane-cli -n '__fish_seen_subcommand_from pack; and not __fish_prev_arg_in --sizes --png-from --hotspot' -a '(__fish_complete_suffix .png; __fish_complete_suffix .ico; __fish_complete_suffix .cur)'

complete -c brisvane-cli -n '__fish_seen_subcommand_from extract extract-tree convert-tree' -s o -l output -x -a '(__fish_complete_directories)' -d 'the output folder'
complete -c brisvane-cli -n '__fish_seen_subcommand_from convert' -s o -l output -x -a '(__fish_complete_suffix .bmp)' -d 'the bitmap, or its folder'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract extract-tree convert-tree' -s v -l verbose -d 'list every file written'
complete -c brisvane-cli -n '__fish_seen_subcommand_from list thumbnail' -s v -l verbose -d 'report every group of a file'
complete -c brisvane-cli -n '__fish_seen_subcommand_from pack' -s v -l verbose -d 'list each entry made and its hotspot'
complete -c brisvane-cli -n '__fish_seen_subcommand_from convert-tree' -l keep-going -d 'go on past an icon that cannot be read'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract-tree convert-tree' -l keep-folders -d 'keep the input folders below the output folder'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract extract-tree' -l original -d 'save each icon group whole'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract extract-tree' -l png -d 'save each group as a PNG'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract extract-tree' -l size -x -d 'the side of the PNG, 1 to 1024'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract extract-tree' -l all-images -d 'every image of each group as a PNG'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract' -l icon-theme -x -a '(__fish_complete_directories)' -d 'install one group into an icon theme folder'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract' -l name -x -d 'the icon name in the theme'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract extract-tree list' -l cursors -d 'the cursor groups instead of the icon groups'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract extract-tree list' -l animated -d 'the animated cursors and icons instead'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract-tree' -l any-name -d 'read every file by its content'
complete -c brisvane-cli -n '__fish_seen_subcommand_from list' -l json -d 'describe every group as JSON'
complete -c brisvane-cli -n '__fish_seen_subcommand_from thumbnail' -s s -l size -x -d 'the thumbnail size'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract list thumbnail' -l group -x -d 'this icon group only: a name, an id or #N'
complete -c brisvane-cli -n '__fish_seen_subcommand_from extract list thumbnail' -l lang -x -d 'each group in this language'
complete -c brisvane-cli -n '__fish_seen_subcommand_from pack' -l sizes -x -d 'make these sizes from the largest picture: 16,32,48'
complete -c brisvane-cli -n '__fish_seen_subcommand_from pack' -l png-from -x -d 'store pictures this large and larger as PNG'
complete -c brisvane-cli -n '__fish_seen_subcommand_from pack' -l hotspot -x -d "a cursor's hotspot: X,Y"
