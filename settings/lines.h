// The lines of a settings file, each without its line end. They are held back to back in one
// buffer with the end of each noted beside it: a file at the size cap has a million short
// lines, and a string apiece would take eight times the memory, every page of which costs a
// fault to touch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class Lines {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const Lines* lines, std::size_t at) : lines_(lines), at_(at) {}
    std::string_view operator*() const { return (*lines_)[at_]; }
    std::string_view operator[](difference_type n) const { return (*lines_)[at_ + n]; }
    const_iterator& operator++() { return ++at_, *this; }
    const_iterator operator++(int) { return {lines_, at_++}; }
    const_iterator& operator--() { return --at_, *this; }
    const_iterator operator--(int) { return {lines_, at_--}; }
    const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
    const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) {
      return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
    }
    friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }
    friend auto operator<=>(const_iterator a, const_iterator b) { return a.at_ <=> b.at_; }

   private:
    const Lines* lines_ = nullptr;
    std::size_t at_ = 0;
  };
  using value_type = std::string_view;
  using iterator = const_iterator;
  using reverse_iterator = std::reverse_iterator<const_iterator>;
  using size_type = std::size_t;

  Lines() = default;
  Lines(std::initializer_list<std::string_view> lines);

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  reverse_iterator rbegin() const { return reverse_iterator(end()); }
  reverse_iterator rend() const { return reverse_iterator(begin()); }
  // The bytes of every line, back to back.
  std::size_t text_size() const { return text_.size(); }
  // Tells these lines from any other lines the launcher has held: every change gives a new
  // number, and equal numbers mean equal lines (a copy keeps its original's).
  std::uint64_t generation() const { return generation_; }

  // Takes `bytes`, a file's text, as its lines: a line ends at LF, together with every CR and
  // LF before it; a CR that is followed by anything else ends a line too, as old Mac files end
  // their lines. A last line without a line end still counts; the empty remainder after a
  // final line end does not. The buffer itself becomes the lines' own, so a large file is held
  // once. Takes time in proportion to the text.
  void assign_split(std::string bytes);
  void push_back(std::string_view line);
  // Line `i` becomes `line`; the lines after it move, which takes time in proportion to them.
  void replace(std::size_t i, std::string_view line);
  // Every line at `at` (ascending) becomes `line`, in one pass over the lines: time in
  // proportion to them, however many there are.
  void replace_all(const std::vector<std::size_t>& at, std::string_view line);
  void clear();
  void reserve(std::size_t lines, std::size_t bytes);

  friend bool operator==(const Lines& a, const Lines& b) { return a.ends_ == b.ends_ && a.text_ == b.text_; }
  friend bool operator==(const Lines& a, const std::vector<std::string>& b);

 private:
  void changed();

  std::string text_;
  std::vector<std::uint32_t> ends_;  // where each line ends in text_
  std::uint64_t generation_ = 0;     // 0: no lines yet
};
