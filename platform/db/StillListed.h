#pragma once
// Walking a list of listeners whose handlers may take others off it.
#include <algorithm>
#include <vector>

// Calls Action for each of Listeners as the list stands now, passing over any that an earlier
// call took off it (a handler may free other listeners), so none is called after it goes.
template <typename T, typename F>
void ForEachStillListed(const std::vector<T*>& Listeners, F Action) {
  for (T* listener : std::vector<T*>(Listeners))
    if (std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end()) Action(listener);
}
