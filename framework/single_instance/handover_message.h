// One hand-over message on the socket: a tag (8 bytes), the byte count of the data (4 bytes),
// both little-endian, then the data. The receiver answers a whole message with one byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework::single_instance {

inline constexpr std::uint64_t kHandoverTag = 1542;
inline constexpr std::size_t kMessageHeaderSize = 12;
// Well above the longest command line the system lets a process have.
inline constexpr std::uint32_t kMaxMessageData = 8u << 20;
inline constexpr char kAcknowledgement = 1;

std::string encode_message(std::uint64_t tag, std::string_view data);

struct Message {
  std::uint64_t tag = 0;
  std::string data;
};

// Collects a message from the pieces a stream delivers.
class MessageReader {
 public:
  enum class State { incomplete, complete, too_large };

  // Takes what arrived; returns how many bytes it used (the rest belongs to no message).
  std::size_t feed(std::string_view bytes);
  State state() const { return state_; }
  // Once complete.
  Message take() { return std::move(message_); }

 private:
  std::string header_;
  std::optional<std::uint32_t> size_;
  Message message_;
  State state_ = State::incomplete;
};

}  // namespace framework::single_instance
