#include "io/input_ahead.h"

#include <sys/mman.h>

#include <new>

#include "util/parallel.h"

InputAhead::InputAhead(GraphInput& input, size_t block_bytes, size_t head_bytes)
    : input_(input), block_bytes_(block_bytes), head_bytes_(head_bytes) {
  // Mapped, so that their pages go back to the system with them rather than
  // stay in the allocator's arenas for the rest of the run.
  for (Buffer& buffer : buffers_) {
    void* memory = mmap(nullptr, head_bytes_ + block_bytes_, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      for (Buffer& made : buffers_)
        if (made.memory != nullptr) munmap(made.memory, head_bytes_ + block_bytes_);
      throw std::bad_alloc();
    }
    buffer.memory = static_cast<unsigned char*>(memory);
  }
  buffered_ = input_.TakeBuffered();
  // The stack the runtime's thread that read ahead before had; without a
  // thread the blocks are read as they are taken.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  const size_t stack = RuntimeStackBytes();
  if (stack != 0) pthread_attr_setstacksize(&attributes, stack);
  threaded_ = pthread_create(&thread_, &attributes, RunThread, this) == 0;
  pthread_attr_destroy(&attributes);
}

InputAhead::~InputAhead() {
  if (threaded_) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    pthread_join(thread_, nullptr);
  }
  for (Buffer& buffer : buffers_) munmap(buffer.memory, head_bytes_ + block_bytes_);
}

void* InputAhead::RunThread(void* self) {
  static_cast<InputAhead*>(self)->Run();
  return nullptr;
}

void InputAhead::Run() {
  for (int fill = 0;; fill ^= 1) {
    Buffer& buffer = buffers_[fill];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !buffer.filled; });
      if (stop_) return;
    }
    Fill(buffer);
    const bool over = buffer.last || buffer.error;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      buffer.filled = true;
    }
    changed_.notify_all();
    if (over) return;
  }
}

// Several reads a block, to keep the hand-overs few; every read has room for
// a whole input block, so that the reads are those of nextInt().
void InputAhead::Fill(Buffer& buffer) noexcept {
  buffer.size = 0;
  buffer.last = false;
  buffer.error = nullptr;
  unsigned char* const bytes = buffer.memory + head_bytes_;
  try {
    while (buffer.size + kInputBlockBytes <= block_bytes_) {
      const size_t got = input_.ReadBlock(bytes + buffer.size);
      if (got == 0) {
        buffer.last = true;
        return;
      }
      buffer.size += got;
    }
  } catch (...) {
    buffer.error = std::current_exception();
  }
}

InputAhead::Block InputAhead::Next() {
  if (!buffered_taken_) {
    buffered_taken_ = true;
    return Block{buffered_, nullptr, 0, false};
  }
  if (error_) {
    ended_ = true;
    const std::exception_ptr error = error_;
    error_ = nullptr;
    std::rethrow_exception(error);
  }
  if (ended_) return Block{{}, nullptr, 0, true};
  Buffer& buffer = buffers_[next_];
  if (threaded_) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (held_ >= 0) buffers_[held_].filled = false;
    lock.unlock();
    changed_.notify_all();
    lock.lock();
    changed_.wait(lock, [&] { return buffer.filled; });
  } else {
    Fill(buffer);
  }
  held_ = next_;
  next_ ^= 1;
  error_ = buffer.error;
  ended_ = buffer.last;
  unsigned char* const start = buffer.memory + head_bytes_;
  return Block{Span<unsigned char>(start, buffer.size), start, head_bytes_, buffer.last};
}
