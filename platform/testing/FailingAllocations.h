#pragma once
// Memory running out where C++ allocates: while an object lives, once Arm(N) is called the
// Nth allocation by operator new from then on (counted over all threads from 1) throws
// std::bad_alloc; the others succeed. Arm allocates nothing, so it may be called anywhere,
// such as from inside SQLite.
class TFailingAllocations {
public:
  TFailingAllocations();
  ~TFailingAllocations();
  TFailingAllocations(const TFailingAllocations&) = delete;
  TFailingAllocations& operator=(const TFailingAllocations&) = delete;

  static void Arm(long FailAt);
  // Whether an allocation was made to fail since the object was made.
  static bool Failed();
};
