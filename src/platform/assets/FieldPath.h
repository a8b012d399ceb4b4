// The dotted name of the field a visitor is at ("GameStorage.heroes[2].heroType"), for error lines.
#pragma once
#include <string>
#include <vector>

class FieldPath {
 public:
  explicit FieldPath(std::string root = {}) : text_(std::move(root)) {}
  // A null name is the current list element, which BeginElement has already named.
  void Push(const char* name) {
    marks_.push_back(text_.size());
    if (!name) return;
    if (!text_.empty()) text_ += '.';
    text_ += name;
  }
  void PushIndex(size_t i) {
    marks_.push_back(text_.size());
    text_ += '[' + std::to_string(i) + ']';
  }
  void Pop() {
    text_.resize(marks_.back());
    marks_.pop_back();
  }
  // The path of a field named `name` at the current position, without entering it.
  std::string With(const char* name) const {
    if (!name) return text_;
    return text_.empty() ? std::string(name) : text_ + '.' + name;
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
  std::vector<size_t> marks_;
};
