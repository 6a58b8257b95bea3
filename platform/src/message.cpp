/*
 * Routes message boxes, posted messages and help requests to handlers that the program installs.
 * Each setter swaps its handler under one shared mutex and returns the former one, so a caller can
 * put it back. Each call copies the handler under that mutex and runs the copy after unlocking.
 */
#include "platform/message.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/encoding.h"

namespace plat {

namespace {

struct Handlers {
  std::mutex mutex;
  MessageBoxHandler box;
  PostMessageHandler post;
  HelpHandler help;
};

// The static is made at first use, so handlers can be set even while other globals are still being
// constructed.
Handlers& State() {
  static Handlers handlers;
  return handlers;
}

// Console default: print the box and take its first button.
int DefaultBox(std::string_view text, std::string_view caption, unsigned style) {
  std::string t = Utf8(text), c = Utf8(caption);
  std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
  // The low four bits choose the set of buttons. A yes/no box answers yes, unless the style makes
  // the second button the default, which gives no.
  switch (style & 0x0F) {
    case kMbYesNo:
    case kMbYesNoCancel: return (style & kMbDefButton2) ? kIdNo : kIdYes;
    default: return kIdOk;
  }
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(State().mutex);
  MessageBoxHandler old = std::move(State().box);
  State().box = std::move(handler);
  return old;
}

PostMessageHandler SetPostMessageHandler(PostMessageHandler handler) {
  std::lock_guard<std::mutex> lock(State().mutex);
  PostMessageHandler old = std::move(State().post);
  State().post = std::move(handler);
  return old;
}

int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned style) {
  MessageBoxHandler handler;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Calling the copy without the lock lets a handler open another box or replace itself; under
    // the lock, that would deadlock.
    handler = State().box;
  }
  return handler ? handler(owner, text, caption, style) : DefaultBox(text, caption, style);
}

bool PostMessage(WindowHandle target, unsigned message, uintptr_t wparam, intptr_t lparam) {
  PostMessageHandler handler;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    handler = State().post;
  }
  // Without a handler the message is dropped, and false tells the caller so.
  return handler ? handler(target, message, wparam, lparam) : false;
}

HelpHandler SetHelpHandler(HelpHandler handler) {
  std::lock_guard<std::mutex> lock(State().mutex);
  HelpHandler old = std::move(State().help);
  State().help = std::move(handler);
  return old;
}

void ShowHelp(std::string_view file, int context) {
  HelpHandler handler;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    handler = State().help;
  }
  if (handler) handler(file, context);
}

}  // namespace plat
