/*
 * Joins a working directory and arguments into one "|"-separated, NUL-ended text, and splits such
 * text back; the decoder repairs bad UTF-8 before splitting.
 */
#include "framework/single_instance/handover_text.h"

#include "framework/text/lossy_utf8.h"

namespace framework::single_instance {

std::string encode_handover_text(std::string_view working_directory,
                                 const std::vector<std::string>& args) {
  std::string text(working_directory);
  text += '|';
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += '|';
    text += args[i];
  }
  text += '\0';
  return text;
}

Handover decode_handover_text(std::string_view data) {
  // find gives npos when there is no NUL, and substr then keeps the whole view.
  data = data.substr(0, data.find('\0'));
  const std::string text = text::decode_utf8_lossy(data);
  std::vector<std::string> pieces;
  std::string_view rest = text;
  for (;;) {
    const std::size_t bar = rest.find('|');
    // This runs at least once, so pieces always has a front even for empty text; "a||b" gives "a",
    // "" and "b".
    pieces.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  Handover handover;
  handover.working_directory = std::move(pieces.front());
  handover.args.assign(std::make_move_iterator(pieces.begin() + 1),
                       std::make_move_iterator(pieces.end()));
  return handover;
}

}  // namespace framework::single_instance
