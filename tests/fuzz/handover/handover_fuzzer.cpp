// Any bytes on the hand-over socket: the reader and the text decoder never crash, a complete
// message's text always decodes to valid UTF-8, and re-encoding what was decoded reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/single_instance/handover_message.h"
#include "framework/single_instance/handover_text.h"
#include "framework/text/unicode_text.h"

using namespace framework::single_instance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MessageReader reader;
  // Fed in two pieces, as a stream may deliver it.
  const std::size_t split = size ? data[0] % (size + 1) : 0;
  const std::size_t used = reader.feed(bytes.substr(0, split)) + reader.feed(bytes.substr(split));
  if (used > size) std::abort();
  if (reader.state() != MessageReader::State::complete) return 0;
  const Message message = reader.take();
  const Handover handover = decode_handover_text(message.data);
  if (!framework::text::is_valid_utf8(handover.working_directory)) std::abort();
  for (const auto& arg : handover.args)
    if (!framework::text::is_valid_utf8(arg)) std::abort();
  // A sender always has its program path, so only a text with an argument list comes back.
  if (handover.args.empty()) return 0;
  const std::string again = encode_handover_text(handover.working_directory, handover.args);
  if (!(decode_handover_text(again) == handover)) std::abort();
  return 0;
}
