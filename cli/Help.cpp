/*
 * Builds the program's help from fixed paragraphs and from the option table. Each paragraph is
 * tagged with the set of commands it concerns. HelpText() joins every section in one fixed order,
 * together with a line for every option that has help. HelpText(command) keeps only the paragraphs
 * whose set holds that command's bit and the options that command takes, so a section with nothing
 * for it disappears. Text does this filtering, OptionLines lines up the option column, and
 * VersionLine gives the one-line version answer.
 */
#include "Help.h"

#include <vector>

#include "OptionTable.h"

namespace brisvane::cli {

namespace {

// The parts shared by extract and extract-tree, so that the help for either command shows them.
constexpr CommandSet Extracts = Takes(Command::Extract, Command::ExtractTree);
// Every bit is set, so a part tagged with it matches whatever command Text filters for; this is
// why the exit status paragraph appears in each command's help.
constexpr CommandSet EveryCommand = ~CommandSet{0};

// A paragraph of the help and the commands it is about: `--help COMMAND` shows that command's.
struct Part {
    // Tested against Takes(command) with a bitwise and: a part shows for a command when the two
    // share any bit.
    CommandSet about;
    // Preformatted lines, each ending in a newline, with descriptions starting at the same column
    // that OptionLines pads its names to.
    const char* text;
};

// A part of the help under its title ("Cursors ...:"), or untitled.
struct Section {
    // nullptr for an untitled section, which Text then returns without a heading.
    const char* title;
    std::vector<Part> parts;
};

// The opening of the full help only; HelpText(command) writes its own usage line instead.
const char* const Usage = "Usage: brisvane-cli COMMAND [ARGUMENTS]\n"
                          "\n"
                          "Commands:\n";

// Untitled: in the full help these entries follow the "Commands:" line of Usage, and in one
// command's help that command's entry comes right after the usage line.
const Section Commands{nullptr, {
    {Takes(Command::Extract),
    "  extract FILE... [-o DIR] [-v]\n"
    "                         save every icon of an executable, library or icon file as\n"
    "                         DIR/BASE$i.ico (16 colours, one image each); DIR defaults to\n"
    "                         the current folder, BASE is the file name up to its first \".\"\n"
    "                         (empty for a name without one); of several files, a later\n"
    "                         one's files replace an earlier one's of the same BASE (-v\n"
    "                         names them, the summary counts them): to keep both, give\n"
    "                         each its own -o, one extract each\n"},
    {Takes(Command::ExtractTree),
    "  extract-tree DIR [-o DIR] [-v] [--any-name] [--keep-folders]\n"
    "                         extract every .exe and .dll below DIR (breadth first, no\n"
    "                         links below DIR followed, the output folder left out) into\n"
    "                         the one output folder, flat; with --any-name every file,\n"
    "                         read by its content; with --keep-folders each file's into\n"
    "                         the output folder's copy of its folder (DIR/a/b.exe into\n"
    "                         OUT/a/), folders made as needed: files of one name in\n"
    "                         different folders no longer replace each other\n"},
    {Takes(Command::Convert),
    "  convert ICO [-o OUT]   render an icon file as a 32 x 32, 8-bit .bmp (2102 bytes);\n"
    "                         OUT defaults to the icon's name up to its first \".\" + \"bmp\"\n"
    "                         (a.b.ico gives a.bmp) in the current folder, or in OUT when\n"
    "                         OUT is a folder\n"},
    {Takes(Command::ConvertTree),
    "  convert-tree DIR [-o DIR] [-v] [--keep-going] [--keep-folders]\n"
    "                         convert every .ico below DIR into the one output folder; stops\n"
    "                         at the first icon that cannot be read unless --keep-going;\n"
    "                         --keep-folders as for extract-tree\n"},
    {Takes(Command::List),
    "  list FILE... [-v]      print the number of icons, then one line per icon:\n"
    "                         index, width, height, bit depth, png or bmp (or none)\n"
    "                         (a group that is none exits 1, with --json too, whose\n"
    "                         listing stays whole, the group's images null)\n"},
}};

// Shown only for extract and list, and placed last but one in the full help.
const Section Inputs{"Inputs:\n", {
    {Takes(Command::Extract, Command::List),
    "  A file is read by its content. One that is no Windows executable, library or\n"
    "  icon file is \"FILE: not a Windows executable, library or icon file\" (or\n"
    "  \"FILE: LE/LX executable: no Windows resources\"), exit status 1.\n"
    "  FILE \"-\" is standard input, read whole (at most 256 MiB) and named \"standard\n"
    "  input\"; extract names its files stdin$i.ico. A FILE that is no regular file (a\n"
    "  FIFO, /dev/stdin, <(...)) is read the same way under its own name. Several files:\n"
    "  extract writes a line for each and a summary, list puts \"FILE: \" before each line;\n"
    "  the worst status is returned. An output that is the input file (under any name)\n"
    "  is refused: a usage error for thumbnail and convert, a failed save for extract.\n"
    "  extract -o - writes one group (--group, with --png or --original) to standard output.\n"
    "  brisvane-cli list a.exe b.dll          cat a.exe | brisvane-cli extract - -o icons\n"
    "  brisvane-cli extract-tree --any-name ~/.wine/drive_c -o icons\n"
    "  A bare PNG is an icon file of that one image (to extract-tree --any-name only when\n"
    "  named .ico); what else is read leniently: man brisvane-cli, \"Files read leniently\".\n"},
}};

// Untitled, because the paragraph opens with its own "Exit status:" words.
const Section ExitStatus{nullptr, {
    {EveryCommand,
    "Exit status: 0 on success; 1 when an input, an icon or a folder cannot be read,\n"
    "a save failed or standard output cannot be written; 2 for a usage error.\n"
    "Failures go to stderr, each naming its file; of one file's icons the first 20,\n"
    "then \"FILE: ... and N more (-v lists them all)\". extract-tree --any-name reports\n"
    "each file it cannot open, and goes on. Names show control characters and bytes\n"
    "that are not UTF-8 escaped, as ls -b does: a\\nb, \\033, \\377; \\\\ for a backslash.\n"},
}};

// The last part is also tagged with Thumbnail, so thumbnail's help shows the --group and --lang
// example too.
const Section Exports{"Full-quality exports:\n", {
    {Extracts,
    "  extract FILE --original [-o DIR], extract-tree DIR --original [-o DIR]\n"
    "                         save each icon group whole as DIR/BASE$i.ico: every image\n"
    "                         as stored (PNG images too), in group order\n"},
    {Extracts,
    "  extract FILE --png [--size N] [-o DIR], extract-tree DIR --png [--size N] [-o DIR]\n"
    "                         save each group as DIR/BASE$i.png: its largest image, or\n"
    "                         N x N (1 to 1024) from the image closest above it; a stored\n"
    "                         PNG of that size as stored, other pictures made as RGBA,\n"
    "                         8 bits a channel\n"},
    {Extracts,
    "  extract FILE --png --all-images [-o DIR], extract-tree DIR --png --all-images\n"
    "                         save every image of each group as DIR/BASE$i_E_WxHxB.png, as\n"
    "                         icotool -x does: E its place in the group from 1, W x H its\n"
    "                         size, B its bits a pixel as stored; --cursors too; a later\n"
    "                         input's images of a group replace an earlier one's as a set\n"
    "                         (-v names the files removed)\n"},
    {Takes(Command::Extract),
    "  extract FILE --icon-theme DIR [--name NAME] [--group GROUP]\n"
    "                         install one group (the first) into a freedesktop icon theme\n"
    "                         as DIR/WxW/apps/NAME.png (NAME defaults to BASE): one PNG for\n"
    "                         each square size the hicolor theme lists (16, 22, 24, 32,\n"
    "                         36, 48, 64, 72, 96, 128, 192, 256, 512; -v names the\n"
    "                         others), its deepest image; folders made as needed\n"
    "  extract prog.exe --icon-theme ~/.local/share/icons/hicolor --name prog\n"
    "                         give a launcher's prog.desktop (Icon=prog) the program's icon\n"
    "                         (no cache needed there; a folder of your own is a theme only\n"
    "                         with an index.theme: see man brisvane-cli)\n"},
    {Takes(Command::List),
    "  list FILE --json       describe every group as JSON: name, language, images,\n"
    "                         and every language with its own images\n"},
    {Takes(Command::Extract, Command::List) | Takes(Command::Thumbnail),
    "  extract app.dll --png --size 48 --group MAINICON --lang 1033 -o out\n"
    "                         the 48 x 48 PNG of MAINICON in en-US; --group and --lang\n"
    "                         also go with plain extract, list and thumbnail\n"},
}};

// Most parts here are for extract and extract-tree; the parts tagged with list and thumbnail make
// this section, title included, appear in their help as well.
const Section Cursors{"Cursors (a hotspot is the point of a cursor's image that is the pointer's position):\n", {
    {Extracts,
    "  extract FILE --cursors --original [-o DIR]\n"
    "                         save each cursor group as DIR/BASE$i.cur, each image as stored\n"
    "                         with its hotspot (icotool, Pillow and gdk-pixbuf read them);\n"
    "                         --cursors --png saves its largest image (or --size N) as PNG\n"},
    {Extracts,
    "  extract FILE --animated --original [-o DIR]\n"
    "                         save each animated cursor or icon as stored, DIR/BASE$i.ani;\n"
    "                         --animated --png saves the frame it shows first as PNG\n"},
    {Takes(Command::List),
    "  list FILE --json --cursors, list FILE --json --animated\n"
    "                         describe them as JSON (each image's hotspot; frames, steps,\n"
    "                         rates), those alone; --json alone lists them after the icon\n"
    "                         groups, each with a \"type\"; the plain listing counts icons\n"},
    {Extracts | Takes(Command::List) | Takes(Command::Thumbnail),
    "  A .cur or .ani file is taken as it is by extract --png or --original, list --json\n"
    "  and thumbnail (an .ani's frame shown first); extract-tree --cursors or --animated\n"
    "  reads .exe, .dll, .cur and .ani files (every file with --any-name).\n"},
    {Takes(Command::Extract),
    "  brisvane-cli extract user32.dll --cursors --original --group 32512 -o cursors\n"},
}};

const Section Thumbnails{"File-manager thumbnails:\n", {
    {Takes(Command::Thumbnail),
    "  thumbnail [-s SIZE] INPUT OUTPUT\n"
    "                         write the first icon of INPUT as a PNG no larger than SIZE\n"
    "                         (default 128): the smallest image at least SIZE, scaled\n"
    "                         down (RGBA, 8 bits a channel), else the largest at its own\n"
    "                         size (a stored PNG as stored); exits 1 and writes\n"
    "                         nothing when INPUT has no readable icon; OUTPUT \"-\" is\n"
    "                         standard output (never a terminal), INPUT \"-\" standard input\n"},
}};

const Section Packing{"Icons and cursors from pictures:\n", {
    {Takes(Command::Pack),
    "  pack OUT.ico IMAGE... [--sizes N,N,...] [--png-from N] [-v]\n"
    "  pack OUT.cur IMAGE... [--hotspot X,Y] [--sizes N,N,...] [-v]\n"
    "                         write an icon or cursor file (by OUT's ending; OUT \"-\" is\n"
    "                         standard output, a cursor file with --hotspot) of PNG files\n"
    "                         and of every image of icon and cursor files, as stored, in\n"
    "                         order, their entries from the images' own headers; at most\n"
    "                         256 images and 256 MiB of pixels decoded, checked from the\n"
    "                         headers first; 256 on a side (or N with --png-from) as\n"
    "                         PNG, smaller as 32-bit bitmaps with a mask from alpha (the\n"
    "                         PNG data first, as gdk-pixbuf needs; entries in order);\n"
    "                         --sizes makes each size from the largest image (the only\n"
    "                         one decoded) by area averaging, never enlarging; --hotspot\n"
    "                         X,Y is a point of the largest image, scaled with it (2,2\n"
    "                         of 48 x 48 is 0,0 at 16 x 16); -v prints each entry made:\n"
    "                         its size, png or bmp, and a cursor's hotspot\n"
    "  brisvane-cli pack app.ico app-256.png --sizes 16,24,32,48,64,128,256\n"},
}};

// Tagged for the two tree commands only.
const Section Environment{"Environment:\n", {
    {Takes(Command::ExtractTree, Command::ConvertTree),
    "  BRISVANE_JOBS=N        extract-tree and convert-tree work on files with N workers\n"
    "                         (default: one a processor, at most that many); the files,\n"
    "                         lines, their order and the exit status are the same for any N\n"},
}};

// "  -o, --output PATH      the output folder...": the options with a line of their own, of one
// command or of them all.
std::string OptionLines(const CommandSpec* command = nullptr)
{
    // Names are padded to 23 characters, so with the two leading spaces every help text starts at
    // the 26th column, where the paragraphs above put theirs; a name of 23 characters or more gets
    // a single space instead.
    constexpr size_t Column = 23;
    std::string lines;
    for (const OptionSpec& row : OptionTable()) {
        // A row without help text gets no line; when a command is given, only the rows that
        // TakenBy reports for it are kept.
        if (!row.help || (command && !TakenBy(row, command)))
            continue;
        // Both spellings are shown, as in "-o, --output", when the row has both; otherwise the row
        // shows what Spelling gives for it.
        std::string names = row.shortName && row.longName ? std::string(row.shortName) + ", " + row.longName
                                                            : Spelling(row);
        // A row that takes a value shows the value's name in capitals after the option name.
        if (row.value != Value::None) {
            names += ' ';
            // Each character is shifted from lowercase to capital, so "path" becomes PATH; this
            // holds only while the table's value names are lowercase letters.
            for (const char* c = row.valueName; *c; ++c)
                names += static_cast<char>(*c - 'a' + 'A');
        }
        // For example, a name such as "-o, --output PATH" is 17 characters long and so gets 6
        // spaces before its help text.
        lines += "  " + names + std::string(names.size() < Column ? Column - names.size() : 1, ' ') + row.help + "\n";
    }
    return lines;
}

// The section's title and those of its parts about `command`, or all of them; nothing when none is.
std::string Text(const Section& section, const CommandSpec* command = nullptr)
{
    std::string text;
    // A part is kept when no command is given, or when its command set holds that command's bit.
    for (const Part& part : section.parts)
        if (!command || (part.about & Takes(command->command)))
            text += part.text;
    // The title goes only before kept text, so a section with nothing for the command gives an
    // empty string, which HelpText(command) then leaves out.
    return text.empty() || !section.title ? text : section.title + text;
}

} // namespace

std::string HelpText()
{
    // The full help's order is commands, options, exit status, exports, cursors, thumbnails,
    // packing, inputs, environment; each section already ends in a newline, so the extra newline
    // leaves a blank line between sections.
    return Usage + Text(Commands) + "\nOptions:\n" + OptionLines() + "\n" + Text(ExitStatus) + "\n" + Text(Exports) +
           "\n" + Text(Cursors) + "\n" + Text(Thumbnails) + "\n" + Text(Packing) + "\n" + Text(Inputs) + "\n" +
           Text(Environment);
}

std::string HelpText(const CommandSpec& command)
{
    // For a command named list with the one operand FILE and several set, this gives "Usage:
    // brisvane-cli list FILE... [OPTIONS]"; the ellipsis follows only the last operand.
    std::string usage = std::string("Usage: brisvane-cli ") + command.name;
    for (const char* operand : command.operands)
        usage += std::string(" ") + operand;
    if (command.several)
        usage += "...";
    // In the loop below, Thumbnails and Packing come before Exports, because they hold the own
    // entries of thumbnail and pack; a section with nothing about the command adds no blank line.
    std::string text = usage + " [OPTIONS]\n";
    // The command's own entry first, then what other sections say about it.
    for (const Section* section : {&Commands, &Thumbnails, &Packing, &Exports, &Cursors, &Inputs, &Environment})
        if (const std::string part = Text(*section, &command); !part.empty())
            text += "\n" + part;
    // Only this command's options are listed; ExitStatus is tagged with every command, so it
    // always follows them.
    text += "\nOptions:\n" + OptionLines(&command) + "\n" + Text(ExitStatus, &command);
    return text + "\nAll commands: brisvane-cli --help; everything: man brisvane-cli\n";
}

std::string VersionLine()
{
    // BRISVANE_VERSION has to expand to a string literal, because it is joined to the two literals
    // around it at compile time.
    return "brisvane-cli " BRISVANE_VERSION "\n";
}

} // namespace brisvane::cli
