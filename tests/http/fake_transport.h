#pragma once

// A scripted transport for connection tests: hands out its input in pieces of
// the sizes given (so every buffering edge can be hit), fails on demand, and
// records what the connection did with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "http/transport.h"
#include "platform/system_error.h"

namespace sorvane {

// What happened on one fake transport; shared so that it outlives the transport.
struct FakeLog {
  std::string sent;
  size_t received = 0;  // bytes handed out by receive()
  std::vector<size_t> receiveCapacities;
  std::vector<int> receiveTimeouts;
  int sends = 0;
  int shutdowns = 0;
  bool closed = false;
};

// One step of the input: bytes, or a failure with a system error code.
struct FakeStep {
  std::string bytes;
  int error = 0;
};

// The input in pieces of at most `piece` bytes (0: one piece), then `error`
// (0: the end of the stream).
inline std::vector<FakeStep> piecesOf(const std::string& input, size_t piece, int error = 0) {
  std::vector<FakeStep> steps;
  if (piece == 0) piece = std::max<size_t>(input.size(), 1);
  for (size_t at = 0; at < input.size(); at += piece) steps.push_back({input.substr(at, piece), 0});
  if (error != 0) steps.push_back({"", error});
  return steps;
}

// The input cut once, before byte `at`, then `error`.
inline std::vector<FakeStep> cutAt(const std::string& input, size_t at, int error = 0) {
  std::vector<FakeStep> steps;
  if (at > 0) steps.push_back({input.substr(0, at), 0});
  if (at < input.size()) steps.push_back({input.substr(at), 0});
  if (error != 0) steps.push_back({"", error});
  return steps;
}

// Every way of cutting `input` into receives that a test runs through: pieces of
// 1, 2 and 7 bytes, one piece, and one cut before each byte.
inline std::vector<std::vector<FakeStep>> everySplit(const std::string& input, int error = 0) {
  std::vector<std::vector<FakeStep>> splits;
  for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{0}}) {
    splits.push_back(piecesOf(input, piece, error));
  }
  for (size_t at = 1; at < input.size(); ++at) splits.push_back(cutAt(input, at, error));
  return splits;
}

// The piece sizes of a split, for failure messages.
inline std::string splitName(const std::vector<FakeStep>& steps) {
  std::string name;
  for (size_t i = 0; i < steps.size() && i < 3; ++i) {
    name += steps[i].error != 0 ? "[error " + std::to_string(steps[i].error) + "]"
                                : "[" + std::to_string(steps[i].bytes.size()) + "]";
  }
  if (steps.size() > 3) name += "... (" + std::to_string(steps.size()) + " steps)";
  return name;
}

// The ErrorMisc text of a failed receive on a fake transport, e.g. for
// "hGetLine: resource vanished" and ECONNRESET; the reason in parentheses is the
// platform's message for the code.
inline std::string fakeFailureText(const std::string& operationAndType, int code) {
  return "ErrorMisc \"<socket: 7>: " + operationAndType + " (" + errorMessage(code) + ")\"";
}

class FakeTransport final : public Transport {
 public:
  FakeTransport(std::shared_ptr<FakeLog> log, std::vector<FakeStep> script)
      : log_(std::move(log)), script_(script.begin(), script.end()) {}

  // After the script, hand out this byte without end, sleeping `pause` per receive.
  FakeTransport& endless(char byte, std::chrono::milliseconds pause = {}) {
    endless_ = true;
    endlessByte_ = byte;
    pause_ = pause;
    return *this;
  }
  FakeTransport& sendAtMost(size_t bytes) {
    sendLimit_ = bytes;
    return *this;
  }
  FakeTransport& failSends(int error) {
    sendError_ = error;
    return *this;
  }
  // The next receive throws, as an allocation failure deep inside would.
  FakeTransport& throwOnNextReceive() {
    throwNext_ = true;
    return *this;
  }
  FakeTransport& failShutdown(int error) {
    shutdownError_ = error;
    return *this;
  }

  TransportResult receive(char* buffer, size_t capacity, int timeoutMs) override {
    EXPECT_FALSE(log_->closed) << "receive after close";
    EXPECT_GT(capacity, 0u) << "receive without room";
    log_->receiveCapacities.push_back(capacity);
    log_->receiveTimeouts.push_back(timeoutMs);
    if (std::exchange(throwNext_, false)) throw std::bad_alloc();
    while (!script_.empty() && script_.front().error == 0 && script_.front().bytes.empty()) {
      script_.pop_front();
    }
    if (script_.empty()) {
      if (!endless_) return {0, 0};
      if (pause_.count() > 0) std::this_thread::sleep_for(pause_);
      std::fill(buffer, buffer + capacity, endlessByte_);
      log_->received += capacity;
      return {capacity, 0};
    }
    FakeStep& step = script_.front();
    if (step.error != 0) {
      const int error = step.error;
      script_.pop_front();
      return {0, error};
    }
    const size_t n = std::min(capacity, step.bytes.size());
    std::copy_n(step.bytes.data(), n, buffer);
    step.bytes.erase(0, n);
    log_->received += n;
    return {n, 0};
  }

  TransportResult send(std::string_view bytes) override {
    EXPECT_FALSE(log_->closed) << "send after close";
    ++log_->sends;
    if (sendError_ != 0) return {0, sendError_};
    const size_t n = std::min(bytes.size(), sendLimit_);
    log_->sent.append(bytes.substr(0, n));
    return {n, 0};
  }

  int shutdownSend() override {
    EXPECT_FALSE(log_->closed) << "shutdown after close";
    ++log_->shutdowns;
    return shutdownError_;
  }

  void close() override {
    EXPECT_FALSE(log_->closed) << "closed twice";
    log_->closed = true;
  }

  std::string name() const override { return "<socket: 7>"; }

 private:
  std::shared_ptr<FakeLog> log_;
  std::deque<FakeStep> script_;
  bool endless_ = false;
  char endlessByte_ = 0;
  std::chrono::milliseconds pause_{};
  size_t sendLimit_ = SIZE_MAX;
  int sendError_ = 0;
  int shutdownError_ = 0;
  bool throwNext_ = false;
};

}  // namespace sorvane
