/*
 * Runs loads and saves of the settings file against real files in a sandbox, then compares the
 * bytes and the parsed settings left on disk. A test points VELTRANE_CONFIG at a path, or leaves
 * it alone so that config_file() picks the per-user or the project file, and calls the functions
 * of storage.h. Expected content is either spelled out or built with parse_config, write_config
 * and edit_config. CONFIG_ERROR is shared by the calls of a test, so the order of loads within one
 * matters.
 */
#include "tui/theme/storage.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "common/panic.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::theme {
namespace {

namespace fs = std::filesystem;
using diff::text::render_options::RenderOptions;

using StorageTest = ConfigSandbox;

// Every key away from its default, plus what a save drops.
constexpr std::string_view CUSTOMISED =
    "# my settings\n"
    "node_highlight = true\n"
    "theme = \"Nord\"\n"
    "layout = \"Dual\"\n"
    "recent_pairs = [[\"/b1\", \"/a1\"], [\"/b2\", \"/a2\"]]\n"
    "syntax_theme = \"base16\"\n"
    "wide_columns = 120\n"
    "unknown = 1\n"
    "[render_options]\n"
    "leading_whitespace = false\n"
    "structural_punctuation = false\n"
    "[custom_palette]\n"
    "insert_bg = \"#000001\"\ndelete_bg = \"#000002\"\nmove_bg = \"#000003\"\n"
    "update_bg = \"#000004\"\noverlay_fg = \"#000005\"\ncross_highlight_bg = \"#000006\"\n"
    "search_bg = \"#000007\"\nbefore_title_fg = \"#000008\"\nafter_title_fg = \"#000009\"\n";

// The fixture as parse_config sees it. The comment and the key `unknown` leave no trace here, so a
// test that cares about them has to compare file text as well.
ThemeConfig customised() {
  auto config = parse_config(CUSTOMISED);
  common::check(config.has_value(), "fixture must parse");
  return *config;
}

// Permission bits of the entry itself, as lstat does not follow a link. The mask drops the file
// type, so a regular file's 0100640 comes back as 0640. A failed lstat gives 0, which equals none
// of the modes expected here.
mode_t mode_of(const fs::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Temporary files a store left behind in `dir`.
std::vector<fs::path> leftovers(const fs::path& dir) {
  std::vector<fs::path> out;
  // Not recursive, and the iterator throws when `dir` is missing, so the directory has to exist
  // before the call.
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".tmp") out.push_back(entry.path());
  }
  return out;
}

TEST_F(StorageTest, MissingFileIsCreatedWithDefaults) {
  fs::path path = root() / "x" / "y" / "c.toml";
  ::setenv("VELTRANE_CONFIG", path.c_str(), 1);
  // This report must be gone after the load, which shows that creating the file counts as a
  // success.
  CONFIG_ERROR.set("earlier failure");
  EXPECT_EQ(load_render_options(), RenderOptions::extended());
  EXPECT_EQ(CONFIG_ERROR.get(), std::nullopt);
  auto expected = write_config(ThemeConfig{});
  EXPECT_EQ(read(path), *expected);
  // An unset width has no line in the file, whereas the other top-level settings are written out
  // with their defaults.
  EXPECT_EQ(read(path).find("wide_columns"), std::string::npos);
  EXPECT_EQ(read_config(path), ThemeConfig{});
}

TEST_F(StorageTest, PerUserFileIsCreatedUnderHome) {
  EXPECT_EQ(load_from(config_file()), ThemeConfig{});
  EXPECT_TRUE(fs::is_regular_file(user_file()));
}

TEST_F(StorageTest, SavedRenderOptionsAreRead) {
  ::setenv("VELTRANE_CONFIG", (root() / "c.toml").c_str(), 1);
  write(root() / "c.toml",
        "[render_options]\nleading_whitespace = false\nstructural_punctuation = true\n");
  // With minimal() as the base, the three paint_ options have to be switched on by hand: the file
  // does not name them, and an absent option reads as its default, not as off.
  RenderOptions expected = RenderOptions::minimal();
  expected.structural_punctuation = true;
  expected.paint_reindent_only_moves = true;
  expected.paint_displaced_moves = true;
  expected.paint_resized_moves = true;
  EXPECT_EQ(load_render_options(), expected);
}

TEST_F(StorageTest, LoadFailuresAreReportedAndTheFileKept) {
  fs::path dir_path = root() / "is-a-dir.toml";
  fs::create_directory(dir_path);
  fs::path socket_path = root() / "sock.toml";
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, so that the terminating zero strcpy adds fits too.
  ASSERT_LT(socket_path.native().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  // Binding is what creates the entry at the path.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Reading it would block for ever without a writer.
  fs::path fifo_path = root() / "fifo.toml";
  ASSERT_EQ(::mkfifo(fifo_path.c_str(), 0600), 0);
  fs::path big_path = root() / "big.toml";
  // One long comment, valid as TOML, of 2 + 1048576 + 1 = 1048579 bytes, so its size is what makes
  // the load fail.
  write(big_path, "# " + std::string(1 << 20, 'x') + "\n");

  struct Case {
    fs::path path;
    std::string_view content;  // written first unless the path exists already
    std::string_view message;
  };
  // The message tells the stages apart: bad syntax or a wrong value gives the TOML message, bytes
  // that are not UTF-8 give the read message, and an entry that is not a regular file or is too
  // big gives the load message. 70000 is above the 65535 that wide_columns can hold.
  const Case cases[] = {
      {root() / "syntax.toml", "theme = \"Dracula\n", "Bad TOML data"},
      {root() / "type.toml", "theme = \"dracula\"\n", "Bad TOML data"},
      {root() / "range.toml", "wide_columns = 70000\n", "Bad TOML data"},
      {root() / "palette.toml", "[custom_palette]\ninsert_bg = \"#387d52\"\n", "Bad TOML data"},
      {root() / "latin1.toml", "syntax_theme = \"caf\xe9\"\n", "Failed to read configuration file"},
      {dir_path, "", "Failed to load configuration file"},
      {socket_path, "", "Failed to load configuration file"},
      {fifo_path, "", "Failed to load configuration file"},
      {"/dev/zero", "", "Failed to load configuration file"},
      {big_path, "", "Failed to load configuration file"},
      {root() / "bad\xff-name.toml", "= 1\n", "Bad TOML data"},
  };
  for (const auto& c : cases) {
    // symlink_status looks without opening, so the directory, socket, pipe, device and big file
    // count as present and are not written to.
    if (!fs::exists(fs::symlink_status(c.path))) write(c.path, c.content);
    // Limited to regular files, because /dev/zero has no end and the pipe has no writer.
    std::string before = fs::is_regular_file(c.path) ? read(c.path) : "";
    ::setenv("VELTRANE_CONFIG", c.path.c_str(), 1);

    EXPECT_EQ(read_config(c.path), std::nullopt) << c.path;
    std::string path_text = c.path.native();
    // The report is valid UTF-8 even when the path is not: the byte 0xff shows up as the three
    // bytes of U+FFFD.
    if (auto bad = path_text.find('\xff'); bad != std::string::npos) {
      path_text.replace(bad, 1, "\xef\xbf\xbd");
    }
    EXPECT_EQ(CONFIG_ERROR.get(), path_text + ": " + std::string(c.message));
    // What read_config gives as nullopt becomes the defaults one level up.
    EXPECT_EQ(load_from(config_file()), ThemeConfig{});
    EXPECT_EQ(load_render_options(), RenderOptions::extended());

    // Each save function of the header meets the unloadable file in turn. Afterwards the content
    // must be as before, with no temporary file beside it.
    save_theme(OverlayTheme::Monokai);
    save_panel_layout(PanelLayout::Single);
    save_syntax_theme("x");
    save_custom_palette(CustomPalette{});
    save_node_highlight(true);
    save_render_options(RenderOptions::minimal());
    save_wide_columns(99);
    record_recent_pair("/b", "/a");
    if (fs::is_regular_file(c.path)) {
      EXPECT_EQ(read(c.path), before) << c.path;
    }
    EXPECT_EQ(leftovers(root()), std::vector<fs::path>{}) << c.path;
  }
  ::close(sock);
}

TEST_F(StorageTest, ErrorClearsOnSuccessAndSurvivesAFailedCreation) {
  // A lone bracket is no complete header, so this load plants a report for the next steps to keep
  // or clear.
  write(root() / "broken.toml", "[");
  EXPECT_EQ(read_config(root() / "broken.toml"), std::nullopt);
  ASSERT_TRUE(CONFIG_ERROR.get());

  // The directory cannot be made: defaults, and the report stays.
  write(root() / "plain-file", "");
  fs::path uncreatable = root() / "plain-file" / "c.toml";
  // Nullopt is kept for files that exist, so a failed creation gives the defaults and leaves the
  // report naming broken.toml.
  EXPECT_EQ(read_config(uncreatable), ThemeConfig{});
  EXPECT_EQ(CONFIG_ERROR.get(), (root() / "broken.toml").string() + ": Bad TOML data");
  // An empty path cannot be created either, with the same outcome.
  EXPECT_EQ(read_config(""), ThemeConfig{});
  EXPECT_TRUE(CONFIG_ERROR.get());

  EXPECT_EQ(read_config(root() / "fresh.toml"), ThemeConfig{});
  EXPECT_EQ(CONFIG_ERROR.get(), std::nullopt);
}

TEST_F(StorageTest, EachSaveChangesOneField) {
  fs::path path = root() / "c.toml";
  ::setenv("VELTRANE_CONFIG", path.c_str(), 1);
  CustomPalette palette;
  palette.move_bg = "#123456";
  RenderOptions options = RenderOptions::minimal();
  options.whole_word_updates = true;
  // One save call and the change it should make to the parsed fixture. `expect` works on a fresh
  // customised(), so a field altered by mistake shows up as a difference.
  struct Case {
    std::function<void()> save;
    std::function<void(ThemeConfig&)> expect;
  };
  // A width of 0 must be stored as 0 and not be taken for unset. Recording the second pair again
  // swaps the two instead of adding a third.
  const Case cases[] = {
      {[] { save_theme(OverlayTheme::Custom); },
       [](ThemeConfig& c) { c.theme = OverlayTheme::Custom; }},
      {[] { save_panel_layout(PanelLayout::Auto); },
       [](ThemeConfig& c) { c.layout = PanelLayout::Auto; }},
      {[] { save_syntax_theme(""); }, [](ThemeConfig& c) { c.syntax_theme = ""; }},
      {[&] { save_custom_palette(palette); }, [&](ThemeConfig& c) { c.custom_palette = palette; }},
      {[] { save_node_highlight(false); }, [](ThemeConfig& c) { c.node_highlight = false; }},
      {[&] { save_render_options(options); }, [&](ThemeConfig& c) { c.render_options = options; }},
      {[] { save_wide_columns(0); }, [](ThemeConfig& c) { c.wide_columns = 0; }},
      {[] { record_recent_pair("/b2", "/a2"); },
       [](ThemeConfig& c) { std::swap(c.recent_pairs[0], c.recent_pairs[1]); }},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, as they all write to the same path.
    write(path, CUSTOMISED);
    c.save();
    ThemeConfig expected = customised();
    c.expect(expected);
    auto saved = read_config(path);
    ASSERT_TRUE(saved) << read(path);
    // First by meaning, then by text: a full rewrite through write_config would pass this line and
    // still lose the comment.
    EXPECT_EQ(*saved, expected) << read(path);
    // Only the changed setting is edited in: the comment and the unknown
    // key stay.
    EXPECT_EQ(read(path), *edit_config(CUSTOMISED, customised(), expected));
    EXPECT_TRUE(read(path).starts_with("# my settings\n")) << read(path);
    EXPECT_NE(read(path).find("\nunknown = 1\n"), std::string::npos) << read(path);
    EXPECT_EQ(leftovers(root()), std::vector<fs::path>{});
  }
}

TEST_F(StorageTest, SavesKeepWhatTheUserWroteThroughALink) {
  const fs::path dotfiles = root() / "dotfiles" / "veltrane.toml";
  write(dotfiles, "# my own comment\nmy_unknown_key = \"precious\"\n\n[my_table]\nx = 1\n");
  fs::create_directories(user_file().parent_path());
  fs::create_symlink(dotfiles, user_file());
  // The file ends in a table, so the new keys have to go above its header; below it they would
  // become keys of my_table. The second save lands after the line the first one wrote.
  save_panel_layout(PanelLayout::Single);
  record_recent_pair("/b", "/a");
  EXPECT_TRUE(fs::is_symlink(user_file()));
  EXPECT_EQ(read(dotfiles),
            "# my own comment\nmy_unknown_key = \"precious\"\nlayout = \"Single\"\nrecent_pairs = [[\n    \"/b\",\n"
            "    \"/a\",\n]]\n\n[my_table]\nx = 1\n");
  // Looks beside the link's target, since that is the file that was replaced.
  EXPECT_EQ(leftovers(dotfiles.parent_path()), std::vector<fs::path>{});
}

TEST_F(StorageTest, SavingCustomPaletteShowsItEvenWhenNotWritten) {
  ::setenv("VELTRANE_CONFIG", (root() / "broken.toml").c_str(), 1);
  write(root() / "broken.toml", "[");
  CustomPalette custom;
  custom.insert_bg = "#010101";
  save_custom_palette(custom);
  // The palette in memory changes even though the file does not load, so the choice takes effect
  // for the running program.
  EXPECT_EQ(CUSTOM_PALETTE.get(), custom);
  EXPECT_EQ(palette(OverlayTheme::Custom).insert_bg, Color::rgb(1, 1, 1));
  EXPECT_EQ(read(root() / "broken.toml"), "[");
}

TEST_F(StorageTest, RecentPairs) {
  fs::path path = root() / "c.toml";
  ::setenv("VELTRANE_CONFIG", path.c_str(), 1);
  for (int i = 1; i <= 9; ++i) {
    record_recent_pair(fmt::format("/b{}", i), fmt::format("/a{}", i));
  }
  auto pairs = read_config(path)->recent_pairs;
  ASSERT_EQ(pairs.size(), 9u);
  // The latest pair comes first, so the list runs from /b9 down to /b1.
  EXPECT_EQ(pairs.front(), RecentPair("/b9", "/a9"));

  // Already third: moved to the front, compared component by component.
  record_recent_pair("//b7", "/a7/");
  pairs = read_config(path)->recent_pairs;
  ASSERT_EQ(pairs.size(), 9u);
  EXPECT_EQ(pairs[0], RecentPair("//b7", "/a7/"));
  EXPECT_EQ(pairs[1], RecentPair("/b9", "/a9"));
  EXPECT_EQ(pairs[2], RecentPair("/b8", "/a8"));
  // Still /b1 at the end: had the new spelling counted as another pair, the limit of nine would
  // have pushed /b1 out and left /b2 here.
  EXPECT_EQ(pairs[8], RecentPair("/b1", "/a1"));

  // A tenth pair drops the oldest.
  record_recent_pair("/new", "/pair");
  pairs = read_config(path)->recent_pairs;
  ASSERT_EQ(pairs.size(), 9u);
  EXPECT_EQ(pairs[0], RecentPair("/new", "/pair"));
  // /b1 is gone; the list is now /new, //b7, /b9, /b8 and then /b6 down to /b2.
  EXPECT_EQ(pairs[8], RecentPair("/b2", "/a2"));

  // Same before, other after: a different pair.
  record_recent_pair("/new", "/other");
  EXPECT_EQ(read_config(path)->recent_pairs[1], RecentPair("/new", "/pair"));
}

TEST_F(StorageTest, ProjectFileKeepsItsRecentPairs) {
  write(work() / ".veltrane.toml", "recent_pairs = [[\"/p\", \"/q\"]]\n");
  record_recent_pair("/b", "/a");
  // Recent pairs bypass the project file, which keeps the one it had, and go to the per-user file.
  EXPECT_EQ(read(work() / ".veltrane.toml"), "recent_pairs = [[\"/p\", \"/q\"]]\n");
  const std::vector<RecentPair> expected = {{"/b", "/a"}};
  EXPECT_EQ(read_config(user_file())->recent_pairs, expected);

  // Other settings do go to the project file, and the per-user file keeps its own theme.
  save_theme(OverlayTheme::Dark);
  EXPECT_EQ(read_config(work() / ".veltrane.toml")->theme, OverlayTheme::Dark);
  EXPECT_EQ(read_config(user_file())->theme, OverlayTheme::Dracula);
}

TEST_F(StorageTest, LinksFollowedForPerUserFileOnly) {
  // Per-user: the link stays and its target is rewritten.
  fs::path dotfiles = root() / "dotfiles" / "veltrane.toml";
  write(dotfiles, "theme = \"Nord\"\n");
  fs::create_directories(user_file().parent_path());
  fs::create_symlink(dotfiles, user_file());
  // No project file exists yet, so this save reaches the per-user one.
  save_panel_layout(PanelLayout::Dual);
  EXPECT_TRUE(fs::is_symlink(user_file()));
  EXPECT_EQ(read_config(dotfiles)->layout, PanelLayout::Dual);
  EXPECT_EQ(read_config(dotfiles)->theme, OverlayTheme::Nord);

  // Project-local: the link is replaced by a regular file.
  fs::path shared = root() / "shared.toml";
  write(shared, "theme = \"Monokai\"\n");
  fs::create_symlink(shared, work() / ".veltrane.toml");
  // Now that the project link exists, the save goes there and no longer to the per-user file.
  save_node_highlight(true);
  EXPECT_FALSE(fs::is_symlink(work() / ".veltrane.toml"));
  EXPECT_TRUE(read_config(work() / ".veltrane.toml")->node_highlight);
  // The new regular file carries the settings read through the link together with the change,
  // while the file the link pointed to keeps its text.
  EXPECT_EQ(read_config(work() / ".veltrane.toml")->theme, OverlayTheme::Monokai);
  EXPECT_EQ(read(shared), "theme = \"Monokai\"\n");
}

TEST_F(StorageTest, DanglingLinkIsNeitherWrittenThroughNorReplaced) {
  fs::create_directories(user_file().parent_path());
  fs::create_directories(work());
  // One link for each way a file is found: named by the variable, per user, and in the project.
  for (const fs::path& link : {root() / "named.toml", user_file(), work() / ".veltrane.toml"}) {
    // The target is named but not made, so the link points nowhere.
    const fs::path target = root() / ("target-of-" + link.filename().string());
    fs::create_symlink(target, link);
    if (link == root() / "named.toml") ::setenv("VELTRANE_CONFIG", link.c_str(), 1);
    // The link itself counts as an existing file that does not load. Taken for a missing file, it
    // would be created through the link or in its place.
    EXPECT_EQ(read_config(link), std::nullopt) << link;
    EXPECT_EQ(CONFIG_ERROR.get(), link.string() + ": Failed to load configuration file");
    save_theme(OverlayTheme::Monokai);
    record_recent_pair("/b", "/a");
    EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << target;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(leftovers(link.parent_path()), std::vector<fs::path>{}) << link;
    // Removed before the next round, where it could otherwise take part in the lookup.
    fs::remove(link);
    ::unsetenv("VELTRANE_CONFIG");
  }
}

TEST_F(StorageTest, PermissionBitsAreKept) {
  fs::path path = root() / "c.toml";
  ::setenv("VELTRANE_CONFIG", path.c_str(), 1);
  // Under mask 022 a file created with mode 0666 ends up as 0644, so the last round passes only if
  // the bits are set explicitly after creation. The mask belongs to the whole process and is put
  // back below.
  mode_t old_mask = ::umask(022);
  for (mode_t mode : {0600, 0640, 0666}) {
    write(path, "");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    save_theme(OverlayTheme::Nord);
    EXPECT_EQ(mode_of(path), mode);
    EXPECT_EQ(read_config(path)->theme, OverlayTheme::Nord);
  }
  ::umask(old_mask);

  fs::path fresh = root() / "new" / "c.toml";
  // Neither the directory nor the file exists, so there are no bits to keep, and the new file is
  // readable and writable by its owner alone.
  ASSERT_TRUE(store(fresh, ThemeConfig{}, true));
  EXPECT_EQ(mode_of(fresh), 0600u);
  EXPECT_EQ(read(fresh), *write_config(ThemeConfig{}));
}

TEST_F(StorageTest, FailedStoreLeavesNoTrace) {
  fs::path path = root() / "c.toml";
  write(path, "theme = \"Nord\"\n");
  ThemeConfig bad;
  // The byte 0xff never occurs in UTF-8, so write_config refuses the path and the store ends with
  // the old file in place.
  bad.recent_pairs = {{"/ok", "/not-utf8-\xff"}};
  auto result = store(path, bad, true);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "Failed to serialize configuration data into TOML");
  EXPECT_EQ(read(path), "theme = \"Nord\"\n");

  // Renaming over a directory fails; its temporary file goes away.
  fs::path dir_target = root() / "d.toml";
  fs::create_directory(dir_target);
  EXPECT_FALSE(store(dir_target, ThemeConfig{}, false));
  EXPECT_EQ(leftovers(root()), std::vector<fs::path>{});
  EXPECT_TRUE(fs::is_directory(dir_target));

  // A recent pair that cannot be written keeps the file as it was.
  ::setenv("VELTRANE_CONFIG", path.c_str(), 1);
  // The same bad byte, now through a function that drops its errors: the unchanged text is the
  // only sign of the failure.
  record_recent_pair("/b", "/a\xff");
  EXPECT_EQ(read(path), "theme = \"Nord\"\n");
}

TEST_F(StorageTest, OlderPerUserFileLoadsUnchanged) {
  write(home() / ".config/brenvale/config.toml", CUSTOMISED);
  EXPECT_EQ(load_from(config_file()), customised());
  // The text was written to a different path, yet user_file() now holds the same bytes, comment
  // and unknown key included, and not a form rebuilt by write_config.
  EXPECT_EQ(read(user_file()), CUSTOMISED);
}

}  // namespace
}  // namespace tui::theme
