// Work that falls into independent parts (runs of rows of a batch held in
// memory) shared among threads: each thread takes the next part not yet
// taken, so that a thread slowed by a busy machine takes fewer.
#ifndef PELORAN_ENGINE_PARALLEL_ROW_PARTS_H_
#define PELORAN_ENGINE_PARALLEL_ROW_PARTS_H_

#include <functional>

// Calls work(thread, part) once for every part from 0 to parts - 1 on
// threads threads (the calling thread is thread 0; fewer when there are
// fewer parts), thread from 0 to threads - 1 saying which thread it runs
// on, so that each thread can keep a namer of its own.  The first
// exception that work throws is thrown again once every thread has ended;
// parts not yet begun by then are not done.
void ForEachPart(int threads, long parts,
                 const std::function<void(int thread, long part)>& work);

#endif  // PELORAN_ENGINE_PARALLEL_ROW_PARTS_H_
