#include "platform/inparts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

int PartsFor(qsizetype count, qsizetype least, int most) {
  const qsizetype cores = qsizetype(std::max(1u, std::thread::hardware_concurrency()));
  const qsizetype byCount = least > 0 ? count / least : count;
  return int(std::clamp<qsizetype>(std::min<qsizetype>({qsizetype(most), cores, byCount}), 1,
                                   qsizetype(most > 0 ? most : 1)));
}

void InParts(qsizetype count, qsizetype least, int most,
             const std::function<void(int part, qsizetype from, qsizetype to)>& work) {
  const int parts = PartsFor(count, least, most);
  const auto from = [&](int part) { return count * part / parts; };
  std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
  std::vector<std::thread> threads;
  threads.reserve(size_t(parts));
  int started = 1;
  for (int part = 1; part < parts; ++part) {
    try {
      threads.emplace_back([&, part] {
        try {
          work(part, from(part), from(part + 1));
        } catch (...) {
          errors[size_t(part)] = std::current_exception();
        }
      });
      started = part + 1;
    } catch (const std::system_error&) {
      break;  // no thread to be had: the rest is done here
    }
  }
  try {
    work(0, 0, from(1));
    // Parts no thread took, one after another.
    for (int part = started; part < parts; ++part) work(part, from(part), from(part + 1));
  } catch (...) {
    errors[0] = std::current_exception();
  }
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}
