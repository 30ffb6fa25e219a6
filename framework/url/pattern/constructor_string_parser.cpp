#include "framework/url/pattern/constructor_string_parser.h"

#include <cstdint>
#include <vector>

#include "framework/url/pattern/canonicalize.h"
#include "framework/url/pattern/pattern_component.h"
#include "framework/url/pattern/tokenizer.h"

namespace framework::url::pattern {
namespace {

enum class State : std::uint8_t {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done,
};

std::optional<std::string>* field(PatternInit& init, State state) {
  switch (state) {
    case State::protocol:
      return &init.protocol;
    case State::username:
      return &init.username;
    case State::password:
      return &init.password;
    case State::hostname:
      return &init.hostname;
    case State::port:
      return &init.port;
    case State::pathname:
      return &init.pathname;
    case State::search:
      return &init.search;
    case State::hash:
      return &init.hash;
    default:
      return nullptr;
  }
}

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, const std::vector<Token>& tokens)
      : input_(input), tokens_(tokens) {}

  Result<PatternInit> run() {
    while (index_ < tokens_.size()) {
      increment_ = 1;
      if (tokens_[index_].type == TokenType::end) {
        if (state_ == State::init) {
          // No protocol terminator: a relative pattern.
          rewind();
          if (is_hash_prefix()) {
            change_state(State::hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else {
            change_state(State::pathname, 0);
          }
          index_ += increment_;
          continue;
        }
        if (state_ == State::authority) {
          rewind_and_set_state(State::hostname);
          index_ += increment_;
          continue;
        }
        change_state(State::done, 0);
        break;
      }
      if (tokens_[index_].type == TokenType::open) {
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      if (group_depth_ > 0) {
        if (tokens_[index_].type == TokenType::close) {
          --group_depth_;
        } else {
          index_ += increment_;
          continue;
        }
      }
      if (!step()) return make_error(std::move(error_));
      index_ += increment_;
    }
    if (result_.hostname && !result_.port) result_.port = "";
    return std::move(result_);
  }

 private:
  bool step() {
    switch (state_) {
      case State::init:
        if (is_non_special(index_, ':')) rewind_and_set_state(State::protocol);
        break;
      case State::protocol:
        if (is_non_special(index_, ':')) {
          if (!compute_protocol_matches_special_scheme()) return false;
          State next = State::pathname;
          std::size_t skip = 1;
          if (is_non_special(index_ + 1, '/') && is_non_special(index_ + 2, '/')) {
            next = State::authority;
            skip = 3;
          } else if (protocol_is_special_) {
            next = State::authority;
          }
          change_state(next, skip);
        }
        break;
      case State::authority:
        if (is_non_special(index_, '@')) {
          rewind_and_set_state(State::username);
        } else if (is_non_special(index_, '/') || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set_state(State::hostname);
        }
        break;
      case State::username:
        if (is_non_special(index_, ':')) {
          change_state(State::password, 1);
        } else if (is_non_special(index_, '@')) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_non_special(index_, '@')) change_state(State::hostname, 1);
        break;
      case State::hostname:
        if (is_non_special(index_, '[')) {
          ++ipv6_bracket_depth_;
        } else if (is_non_special(index_, ']')) {
          --ipv6_bracket_depth_;
        } else if (is_non_special(index_, ':') && ipv6_bracket_depth_ == 0) {
          change_state(State::port, 1);
        } else if (is_non_special(index_, '/')) {
          change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_hash_prefix()) {
          change_state(State::hash, 1);
        }
        break;
      case State::port:
        if (is_non_special(index_, '/')) {
          change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_hash_prefix()) {
          change_state(State::hash, 1);
        }
        break;
      case State::pathname:
        if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_hash_prefix()) {
          change_state(State::hash, 1);
        }
        break;
      case State::search:
        if (is_hash_prefix()) change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
    return true;
  }

  void change_state(State next, std::size_t skip) {
    if (std::optional<std::string>* target = field(result_, state_)) *target = component_string();
    if (state_ != State::init && next != State::done) {
      const bool before_hostname = state_ == State::protocol || state_ == State::authority ||
                                   state_ == State::username || state_ == State::password;
      const bool before_pathname =
          before_hostname || state_ == State::hostname || state_ == State::port;
      if (before_hostname &&
          (next == State::port || next == State::pathname || next == State::search ||
           next == State::hash) &&
          !result_.hostname) {
        result_.hostname = "";
      }
      if (before_pathname && (next == State::search || next == State::hash) && !result_.pathname) {
        result_.pathname = protocol_is_special_ ? "/" : "";
      }
      if ((before_pathname || state_ == State::pathname) && next == State::hash &&
          !result_.search) {
        result_.search = "";
      }
    }
    state_ = next;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  const Token& safe_token(std::size_t index) const {
    if (index < tokens_.size()) return tokens_[index];
    return tokens_.back();  // the end token
  }

  bool is_non_special(std::size_t index, char value) const {
    const Token& token = safe_token(index);
    if (token.value.size() != 1 || token.value.front() != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_char ||
           token.type == TokenType::invalid_char;
  }

  bool is_search_prefix() const {
    if (is_non_special(index_, '?')) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    const TokenType previous = safe_token(index_ - 1).type;
    return !(previous == TokenType::name || previous == TokenType::regexp ||
             previous == TokenType::close || previous == TokenType::asterisk);
  }
  bool is_hash_prefix() const { return is_non_special(index_, '#'); }

  std::string component_string() const {
    const std::size_t start = safe_token(component_start_).index;
    return std::string(input_.substr(start, tokens_[index_].index - start));
  }

  bool compute_protocol_matches_special_scheme() {
    Result<Component> protocol =
        Component::compile(component_string(), canonicalize_protocol, kDefaultOptions);
    if (!protocol) {
      error_ = protocol.error();
      return false;
    }
    protocol_is_special_ = protocol->matches_special_scheme();
    return true;
  }

  std::string_view input_;
  const std::vector<Token>& tokens_;
  PatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  int group_depth_ = 0;
  int ipv6_bracket_depth_ = 0;
  bool protocol_is_special_ = false;
  State state_ = State::init;
  std::string error_;
};

}  // namespace

Result<PatternInit> parse_constructor_string(std::string_view input) {
  // Kept from call to call; the components compiled on the way tokenize into a buffer of their own.
  thread_local std::vector<Token> tokens;
  if (Status status = tokenize(input, TokenizePolicy::lenient, tokens); !status) {
    return std::move(status).take_error();
  }
  return ConstructorStringParser(input, tokens).run();
}

}  // namespace framework::url::pattern
