// Output streams that collect table and report text in memory, so that a
// naming thread can format its part of a file for the writer to put out
// later in file order.
#ifndef PELORAN_ENGINE_PARALLEL_TEXT_SINK_H_
#define PELORAN_ENGINE_PARALLEL_TEXT_SINK_H_

#include <ostream>
#include <streambuf>
#include <string>

// A stream buffer that appends every character written to it to a string.
// The string keeps its capacity from block to block, so that a long run
// allocates no more once the first blocks are through.
class StringSinkBuffer : public std::streambuf {
 public:
  // Makes text the string that later writes append to.
  void Target(std::string* text) { text_ = text; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      text_->push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text_->append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::string* text_ = nullptr;
};

// An output stream over a StringSinkBuffer.
class StringSink : public std::ostream {
 public:
  StringSink() : std::ostream(&buffer_) {}
  StringSink(const StringSink&) = delete;
  StringSink& operator=(const StringSink&) = delete;

  // Makes text the string that later writes append to.
  void Target(std::string* text) { buffer_.Target(text); }

 private:
  StringSinkBuffer buffer_;
};

#endif  // PELORAN_ENGINE_PARALLEL_TEXT_SINK_H_
