// The command line of gamedata, parsed with CLI11.

#include <CLI/CLI.hpp>

#include <string>

#include "commands.h"
#include "report.h"

namespace {

// Texts used by more than one command, kept here so their help reads the same. info words its own
// palette help, as it can go on without one.
const char* const tileset_help = "the companion tileset of a foreign map (.vsp by its name, else .rts)";
const char* const palette_help = "the 768-byte palette of a character file";
const char* const delay_help = "the milliseconds of one delay unit of frames or tiles (10)";

// The options that say how an outline font (TrueType, OpenType) is drawn into a font.
void add_outline_options(CLI::App* command, OutlineArguments& outline)
{
    // CLI11 keeps a reference to each member and fills it during the parse, so outline must
    // outlive app.parse. The size is held as text and gets no check here; outline_options tests
    // the range later and words the message. type_name changes only the word shown in the help.
    command->add_option("--size", outline.size, "the pixel size an outline font is drawn at")->type_name("N");
    command->add_flag("--mono", outline.mono, "draw an outline font without grey, for pixel fonts");
    command->add_flag("--no-hinting", outline.no_hinting, "draw an outline font's outlines unhinted");
    command->add_option("--face", outline.face, "the face of a font collection (0)")->type_name("N");
    // The value in brackets is just help text: an option that was not given leaves its member
    // empty, and the default comes from the options the library is handed.
    command
        ->add_option("--code-page", outline.code_page,
                     "latin1 or 437: the code points of codes 0 to 255 (latin1)")
        ->type_name("PAGE");
    command
        ->add_option("--chars", outline.chars,
                     "code points or ranges for codes 0, 1, ... (32-126,0x2500-0x257F)")
        ->type_name("LIST");
    command->add_option("--colour", outline.colour, "the ink of an outline font (FFFFFF)")
        ->type_name("RRGGBB");
    command->add_option("--line-height", outline.line_height, "the characters' height instead of the face's")
        ->type_name("N");
}

}  // namespace

// Declares the commands, parses the arguments into their option structs and hands the struct of
// the chosen command to its run function, whose status is returned. A fault on the command line
// ends in status 1 before any command runs.
int run_gamedata(int argc, char** argv)
{
    CLI::App app{
        "Inspects, converts and draws the files of the game-data library: fonts (.rfn), tilesets "
        "(.rts, .vsp, column-ordered tile files), spritesets (.rss, character files), maps (.rmp, "
        "foreign maps) and pictures.",
        "gamedata"};
    // Exactly one command must be given, so a bare "gamedata" is a parse error. The dispatch at
    // the end relies on this.
    app.require_subcommand(1);
    app.footer("Run 'gamedata COMMAND --help' for a command's options; man gamedata for the whole story.");

    // Building a command's options takes a good part of a short run: when the first argument names a
    // command, only that command's options are built, as no other command can be taken after it.
    const std::string first = argc > 1 ? argv[1] : "";
    // With no argument, a leading option such as --help or an unknown word, named is false and the
    // options of all commands are built. A new command missing from this list would still work,
    // only without the shortcut.
    const bool named = first == "info" || first == "convert" || first == "render";
    // This decides about options only. The three commands themselves are always added, so the
    // general help lists them and the parser knows their names.
    const auto builds_options = [&](const CLI::App* command) {
        return !named || command->get_name() == first;
    };

    // Declared outside the block that binds its members, because the parse writes to them and
    // run_info reads them after that block has ended. The structs of the other two commands follow
    // the same pattern.
    InfoOptions info;
    CLI::App* info_command = app.add_subcommand("info", "Print what each file holds");
    if (builds_options(info_command)) {
        // A name without dashes makes a positional argument. The empty type name keeps CLI11 from
        // printing a type beside it in the help.
        info_command->add_option("FILE", info.files, "the files to read (- for standard input)")
            ->required()
            ->type_name("");
        info_command->add_flag("--json", info.json, "print one JSON array of one object per file");
        info_command->add_option("--tileset", info.companions.tileset, tileset_help)->type_name("FILE");
        info_command
            ->add_option("--palette", info.companions.palette,
                         "the palette of character files (without it, their colours read as black)")
            ->type_name("FILE");
    }

    ConvertOptions convert;
    CLI::App* convert_command = app.add_subcommand(
        "convert",
        "Convert IN to OUT, whose format its name gives (.rfn, .rts, .rss, .rmp, .png, .json, .fnt, .tmx, "
        ".tmj, .tsx or .tsj); - as IN reads standard input, - as OUT writes standard output");
    if (builds_options(convert_command)) {
        // Positional arguments are filled in the order they are added, so IN must come before OUT;
        // swapping the two calls would swap what is read and what is written.
        convert_command->add_option("IN", convert.input, "the file to read")->required()->type_name("");
        convert_command->add_option("OUT", convert.output, "the file to write")->required()->type_name("");
        // As with the outline options, no check is attached to these values, so a malformed size
        // passes the parse and is left to the command.
        convert_command->add_option("--tile", convert.tile, "the tiles a picture is cut into (16x16)")
            ->type_name("WxH");
        convert_command->add_flag("--keep-duplicates", convert.keep_duplicates,
                                  "keep a tile for every cell of the picture, equal ones too");
        convert_command->add_option("--frame", convert.frame, "the frames of a sprite sheet")
            ->type_name("WxH");
        convert_command
            ->add_option("--transparent", convert.transparent,
                         "the colour of a sprite sheet made transparent (FF00FF)")
            ->type_name("RRGGBB");
        convert_command->add_option("--cell", convert.cell, "the cells of a character sheet")
            ->type_name("WxH");
        convert_command
            ->add_option("--gradient", convert.gradient,
                         "colours RRGGBB[AA] of a vertical gradient laid over the font")
            ->type_name("TOP,BOTTOM");
        convert_command
            ->add_option("--layout", convert.layout,
                         "directions, column or row: how a spriteset is laid out in a picture (directions)")
            ->type_name("LAYOUT");
        // Needed because the name "-" has no extension, and output_model finds no model in it.
        convert_command
            ->add_option("--format", convert.format,
                         "rfn, rts, rss, rmp or png: the format written when OUT is - (standard output)")
            ->type_name("FORMAT");
        // Here --json takes a value, while the --json of info is a plain flag.
        convert_command
            ->add_option("--json", convert.json_form,
                         "hash or array: a sprite sheet's frames as an object keyed by name or a list (hash)")
            ->type_name("FORM");
        convert_command
            ->add_option("--pack", convert.pack,
                         "grid or rows: each image once in a grid, or a row of frames per direction (grid)")
            ->type_name("PACKING");
        convert_command
            ->add_option("--padding", convert.padding, "transparent pixels around the sheet's cells (0)")
            ->type_name("N");
        convert_command->add_option("--delay-ms", convert.delay_ms, delay_help)->type_name("N");
        convert_command->add_flag("--pad-frames", convert.pad_frames,
                                  "pad a sprite sheet's frames of different sizes to the largest");
        // convert and render each pass their own struct to the same function, so an outline option
        // added there appears in both commands.
        add_outline_options(convert_command, convert.outline);
        convert_command->add_option("--tileset", convert.companions.tileset, tileset_help)->type_name("FILE");
        convert_command->add_flag("--embed-tileset", convert.embed_tileset,
                                  "write the tileset into the editor's map file (.tmx, .tmj)");
        // A separate setting from --delay-ms above: this one is for the editor's animations and
        // has a default of 1, not 10.
        convert_command
            ->add_option("--delay-unit", convert.delay_unit,
                         "milliseconds of the editor's animations per tile delay (1)")
            ->type_name("MS");
        convert_command->add_option("--palette", convert.companions.palette, palette_help)->type_name("FILE");
    }

    RenderOptions render;
    CLI::App* render_command = app.add_subcommand("render",
                                                  "Draw a map, tileset, spriteset or font as the PNG picture "
                                                  "OUT (- for standard output), or animate it");
    if (builds_options(render_command)) {
        render_command->add_option("IN", render.input, "the file to draw")->required()->type_name("");
        // The name also chooses the kind of animation when --animate is given, which is why .gif
        // is mentioned beside .png.
        render_command
            ->add_option("OUT", render.output, "the picture to write, a name ending in .png (or .gif)")
            ->required()
            ->type_name("");
        render_command->add_option("--layer", render.layer, "draw only layer N of a map (from 0)")
            ->type_name("N");
        render_command
            ->add_option("--columns", render.columns, "tiles or characters in a row of the sheet (16)")
            ->type_name("N");
        render_command->add_flag("--animate", render.animate,
                                 "write an animation, an animated PNG or a GIF by the name of OUT");
        render_command
            ->add_option("--direction", render.direction, "the spriteset direction animated (the first)")
            ->type_name("NAME");
        render_command->add_option("--delay-ms", render.delay_ms, delay_help)->type_name("N");
        // --from, --to and --step describe a range whose end is left out: from 0 to 8 by steps of
        // 2 means the times 0, 2, 4 and 6.
        render_command->add_option("--from", render.from, "animate a map or tileset from time T (0)")
            ->type_name("T");
        render_command->add_option("--to", render.to, "... up to time T, which is not drawn")->type_name("T");
        render_command->add_option("--step", render.step, "... every T delay units (1)")->type_name("T");
        // For a single still picture of a map, where --from, --to and --step belong to an
        // animation.
        render_command
            ->add_option("--time", render.time, "draw a map's animated tiles as they show at time T (0)")
            ->type_name("T");
        render_command->add_flag("--overlay", render.overlay,
                                 "outline a map's blocking segments, areas, entities and start position");
        render_command
            ->add_option("--viewport", render.viewport,
                         "draw only this rectangle of a map, in map pixels (X and Y may be negative)")
            ->type_name("X,Y,W,H");
        render_command
            ->add_option("--text", render.text, "draw this text with a font instead of its characters' sheet")
            ->type_name("TEXT");
        add_outline_options(render_command, render.outline);
        render_command->add_option("--tileset", render.companions.tileset, tileset_help)->type_name("FILE");
        render_command->add_option("--palette", render.companions.palette, palette_help)->type_name("FILE");
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports a request for help by throwing as well, with the exit code of success.
        // app.exit then prints the help and returns 0.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
        // Every other fault is one line in the form of the commands' messages, and status 1 whatever
        // CLI11's own code.
        std::string help = "gamedata";
        // A command counts as parsed once its name has been met, even if its arguments then fail.
        // So "gamedata convert a.rts", which lacks OUT, points to "gamedata convert --help", and a
        // fault before any command points to "gamedata --help".
        for (const CLI::App* command : {info_command, convert_command, render_command})
            if (command->parsed()) help += " " + command->get_name();
        // No command was met and the first argument is not an option, so it must be a word that
        // names no command; that gets a message listing the three. Something like "gamedata
        // --wrong" keeps CLI11's own text. The test of argc comes first because argv[1] may not be
        // there to read.
        if (help == "gamedata" && argc > 1 && argv[1][0] != '-')
            fail("command line", "'" + std::string(argv[1]) +
                                     "' is no command: give info, convert or render (see gamedata --help)");
        else
            fail("command line", std::string(error.what()) + " (see " + help + " --help)");
        return 1;
    }
    // A command converts to true when it was given on the command line. As the parse has made sure
    // of exactly one, render is what remains when it is neither info nor convert.
    if (*info_command) return run_info(info);
    if (*convert_command) return run_convert(convert);
    return run_render(render);
}
