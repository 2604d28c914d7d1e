#pragma once
// Exceptions must not leave a parallel loop's body. Each body runs through
// FirstError::Run with its chunk number; after the loop, Rethrow() throws the
// error of the lowest chunk that failed, the one a sequential loop would have
// met first.
#include <cstdint>
#include <exception>
#include <mutex>

class FirstError {
 public:
  template <typename Body>
  void Run(uint64_t chunk, Body&& body) noexcept {
    try {
      body();
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!error_ || chunk < chunk_) {
        error_ = std::current_exception();
        chunk_ = chunk;
      }
    }
  }

  void Rethrow() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr error_;
  uint64_t chunk_ = 0;
};
