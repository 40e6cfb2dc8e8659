// Writes the PSF fuzzer's seed corpus into the directory named on the command line: a game's
// param.sfo as it comes, every value format, text with and without its NUL, letters outside
// ASCII, many entries, repeated keys, and tables whose numbers point just past their bytes or
// that are cut short at telling places. Small on purpose, as the PNG seeds are.
//
//   psf_seeds <directory>
#include <string>

#include "fuzz/seed_writer.h"
#include "tests/support/psf_writing.h"

namespace {

using namespace psf_writing;

void whole_tables(Writer& write) {
  write("game", bytes_of(game_table("Kavri", "QPRD40917", "01.03")));
  write("game-old", bytes_of(game_table("Kavri", "QPRD40917", "01.00")));
  write("another-game", bytes_of(game_table("Another Game", "CUSA00001", "02.10")));
  write("utf8-title", bytes_of(game_table("K\xC3\xA4vri \xE3\x82\xAB\xF0\x9F\x8E\xAE", "QPRD40917", "01.03")));
  write("empty", bytes_of(Table{}));
  write("raw-text", bytes_of(Table{{Entry{"TITLE", kTextRaw, "Raw"}, Entry{"APP_VER", kTextRaw, "01.03"}}}));
  write("numbers", bytes_of(Table{{number("TITLE", 1), number("APP_VER", 0x0103), number("PARENTAL_LEVEL", 9)}}));
  write("repeated-keys", bytes_of(Table{{text("TITLE", "First"), text("TITLE", "Second")}}));
  Table many;
  for (int i = 0; i < 64; ++i) many.entries.push_back(text("KEY_" + std::to_string(i), std::string(i, 'v')));
  many.entries.push_back(text("TITLE", "Last of many"));
  write("many-entries", bytes_of(many));
}

void wrong_numbers(Writer& write) {
  const Table game = game_table("Kavri", "QPRD40917", "01.03");
  const std::string bytes = bytes_of(game);
  Table t = game;
  t.count = static_cast<std::uint32_t>(game.entries.size() + 1);
  write("count-one-over", bytes_of(t));
  t = game;
  t.key_table = static_cast<std::uint32_t>(bytes.size());
  write("key-table-at-end", bytes_of(t));
  t = game;
  t.data_table = static_cast<std::uint32_t>(bytes.size() - 1);
  write("data-table-at-end", bytes_of(t));
  t = game;
  t.entries[3].used = t.entries[3].most = 0xFFFFFFFFu;
  write("used-huge", bytes_of(t));
  t = game;
  t.entries[3].used = static_cast<std::uint32_t>(t.entries[3].value.size() + 1);
  write("used-over-most", bytes_of(t));
  t = game;
  t.entries[4].data_offset = static_cast<std::uint32_t>(bytes.size());
  write("data-offset-past", bytes_of(t));
  t = game;
  t.entries[4].key_offset = 0xFFFF;
  write("key-offset-past", bytes_of(t));
  t = game;
  t.magic = std::string("PSF\0", 4);
  write("magic-reversed", bytes_of(t));
}

void cut_tables(Writer& write) {
  const std::string bytes = bytes_of(game_table("Kavri", "QPRD40917", "01.03"));
  for (const std::size_t cut :
       {std::size_t{4}, std::size_t{19}, std::size_t{20}, std::size_t{36}, bytes.size() / 2, bytes.size() - 3}) {
    write("cut-at-" + std::to_string(cut), bytes.substr(0, cut));
  }
}

}  // namespace

int main(int argc, char** argv) {
  return write_seed_corpus(argc, argv, ".sfo", [](Writer& write) {
    whole_tables(write);
    wrong_numbers(write);
    cut_tables(write);
  });
}
