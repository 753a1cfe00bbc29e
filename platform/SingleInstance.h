#pragma once
// One running game per game folder: a lock file in the user's runtime folder,
// named after the game folder, marks the running instance, and a local socket lets a later start ask it to bring its
// window to the front before that later start exits.
#include <string>

namespace platform {

class SingleInstance {
 public:
  // Takes the folder's lock, or, when another instance holds it, asks that
  // one to raise its window.
  explicit SingleInstance(const std::string& folder);
  // The same for another program of the folder: its own lock file and its
  // own socket.
  SingleInstance(const std::string& folder, const std::string& program);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another instance runs in the folder.
  bool IsFirst() const { return first_; }
  // Whether a later start asked for the window since the last call.
  bool TakeRaiseRequest();

 private:
  void Listen(const std::string& name);
  static void AskToRaise(const std::string& name);

  bool first_ = true;
  int lockFd_ = -1;
  int listenFd_ = -1;
};

}  // namespace platform
