// The running instance's end of the hand-over: a Unix stream socket served by a thread of its
// own, so a slow or silent peer never holds up the main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/base/result.h"
#include "framework/single_instance/handover_text.h"

namespace framework::single_instance {

class HandoverListener {
 public:
  // Called on the listener's thread with each hand-over from a peer of this user. The peer
  // gets its answer when `acknowledge` is called, from any thread.
  using Deliver = std::function<void(Handover handover, std::function<void()> acknowledge)>;

  // Listens at `path`, replacing whatever file is there: the caller holds the instance lock,
  // so no other instance serves it. The socket starts accepting with `start`; until then
  // peers wait in the backlog.
  static Result<std::unique_ptr<HandoverListener>> listen(std::string path);
  ~HandoverListener();
  HandoverListener(const HandoverListener&) = delete;
  HandoverListener& operator=(const HandoverListener&) = delete;

  void start(Deliver deliver);
  // Ends the thread, drops the connections and removes the socket file.
  void stop();

  struct Shared;

 private:
  HandoverListener(std::string path, int fd);
  std::string path_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace framework::single_instance
