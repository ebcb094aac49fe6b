#pragma once
// Thread creation refused as a tasks limit or memory pressure refuses it: while an object
// lives, pthread_create (whoever calls it: the program, the C++ library, Qt) answers
// EAGAIN for the calls chosen, counted from 1 over all threads, and starts the others.
class TRefusedThreads {
public:
  // Refuses call RefuseFrom and, when Onwards, every one after it; 0 refuses nothing and
  // only counts.
  explicit TRefusedThreads(int RefuseFrom = 0, bool Onwards = false);
  ~TRefusedThreads();
  TRefusedThreads(const TRefusedThreads&) = delete;
  TRefusedThreads& operator=(const TRefusedThreads&) = delete;

  // Calls made while the object lived, refused ones included.
  int Calls() const;
  int Refused() const;
};
