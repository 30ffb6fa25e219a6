/*
 * Frames a hand-over message as an 8-byte tag and a 4-byte data length, lowest byte first,
 * followed by the data, and collects one such message back from stream pieces split at any point.
 * MessageReader::feed fills the 12-byte header first, then the data, and takes no more bytes once
 * the message is complete or too large.
 */
#include "framework/single_instance/handover_message.h"

#include <algorithm>

namespace framework::single_instance {

std::string encode_message(std::uint64_t tag, std::string_view data) {
  std::string out;
  out.reserve(kMessageHeaderSize + data.size());
  for (int i = 0; i < 8; ++i) out += static_cast<char>((tag >> (8 * i)) & 0xFF);
  const auto size = static_cast<std::uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((size >> (8 * i)) & 0xFF);
  out.append(data);
  return out;
}

std::size_t MessageReader::feed(std::string_view bytes) {
  std::size_t used = 0;
  if (state_ != State::incomplete) return 0;
  // size_ stays empty until the whole header is in, which tells a header still arriving apart from
  // a message with zero data bytes; such a message completes at once below, since 0 equals 0.
  if (!size_) {
    const std::size_t take = std::min(kMessageHeaderSize - header_.size(), bytes.size());
    header_.append(bytes.substr(0, take));
    used += take;
    if (header_.size() < kMessageHeaderSize) return used;
    std::uint64_t tag = 0;
    for (int i = 7; i >= 0; --i) tag = (tag << 8) | static_cast<unsigned char>(header_[i]);
    std::uint32_t size = 0;
    for (int i = 11; i >= 8; --i) size = (size << 8) | static_cast<unsigned char>(header_[i]);
    // Checked before reserving, so a header announcing up to 4 GiB does not lead to an allocation
    // of that size.
    if (size > kMaxMessageData) {
      state_ = State::too_large;
      return used;
    }
    message_.tag = tag;
    size_ = size;
    message_.data.reserve(size);
  }
  const std::size_t take =
      std::min<std::size_t>(*size_ - message_.data.size(), bytes.size() - used);
  message_.data.append(bytes.substr(used, take));
  used += take;
  if (message_.data.size() == *size_) state_ = State::complete;
  return used;
}

}  // namespace framework::single_instance
