#pragma once
// The one place that says which character separates folders in a path. Code that splits or
// joins paths asks here, so the same code reads Windows-style paths in tests.

namespace vellumor {

char pathSeparator();

// Switches the separator for the lifetime of the object (tests only; not thread-safe).
class ScopedPathSeparator {
  public:
    explicit ScopedPathSeparator(char separator);
    ~ScopedPathSeparator();
    ScopedPathSeparator(const ScopedPathSeparator&) = delete;
    ScopedPathSeparator& operator=(const ScopedPathSeparator&) = delete;

  private:
    char previous_;
};

}  // namespace vellumor
