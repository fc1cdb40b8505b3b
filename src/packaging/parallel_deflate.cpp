/*
 * Splits files into pieces, compresses them on worker threads and returns them in file order. The
 * constructor fixes the job list; workers then claim jobs by index under one mutex, read and
 * compress outside it, and park results in a map keyed by that index, from which next() takes them
 * in sequence. One condition wakes workers when bytes are handed on or the object stops, the other
 * wakes the reader. Callers stop at the last piece, because a further next() would wait for an
 * index that never arrives.
 */
#include "packaging/parallel_deflate.h"

#include "platform/failure.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

ParallelDeflate::ParallelDeflate(const QList<File>& files, int workers) : m_files(files) {
    for (int file = 0; file < m_files.size(); ++file) {
        const qint64 size = m_files[file].size;
        qint64 offset = 0;
        // The body runs at least once, so an empty file still gets one job of length 0 marked
        // last. A file of 2.5 MiB becomes pieces of 1, 1 and 0.5 MiB.
        do {
            const qint64 length = std::min(DEFLATE_PIECE_BYTES, size - offset);
            m_jobs.push_back({file, offset, length, offset + length >= size});
            offset += length;
        } while (offset < size);
    }
    if (workers <= 0) workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    try {
        for (int i = 0; i < workers; ++i)
            m_workers.emplace_back([this] { work(); });
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a joinable
        // std::thread terminates the program, so threads already started are joined here.
        stop();
        throw;
    }
}

ParallelDeflate::~ParallelDeflate() {
    stop();
}

void ParallelDeflate::stop() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex, so a worker between testing its condition and falling asleep cannot
        // miss the wake-up.
        m_stopping = true;
    }
    m_taken.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

ParallelDeflate::Piece ParallelDeflate::next() {
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_done.contains(m_next_out); });
    Done done = std::move(m_done.extract(m_next_out).mapped());
    // The bytes count as ahead until handed on, not merely until compressed, which also bounds the
    // finished pieces waiting in the map.
    m_ahead -= m_jobs[m_next_out].length;
    ++m_next_out;
    lock.unlock();
    m_taken.notify_all();
    if (done.failure) std::rethrow_exception(done.failure);
    return std::move(done.piece);
}

void ParallelDeflate::work() {
    PieceDeflater deflater;
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_taken.wait(lock, [this] {
            // With nothing ahead a job is taken whatever its length, so the limit cannot stall the
            // queue. Jobs are claimed in index order, so the piece next() waits for is never held
            // back by later ones.
            return m_stopping || m_next_job == m_jobs.size() || m_ahead == 0 ||
                   m_ahead + m_jobs[m_next_job].length <= DEFLATE_AHEAD_BYTES;
        });
        if (m_stopping || m_next_job == m_jobs.size()) return;
        const size_t index = m_next_job++;
        m_ahead += m_jobs[index].length;
        lock.unlock();

        Done done;
        try {
            done.piece = run(m_jobs[index], deflater);
        } catch (...) {
            // An exception leaving a thread would end the program; it is stored instead, and
            // next() rethrows it when this piece's turn comes.
            done.failure = std::current_exception();
        }
        lock.lock();
        m_done.emplace(index, std::move(done));
        lock.unlock();
        m_finished.notify_all();
    }
}

ParallelDeflate::Piece ParallelDeflate::run(const Job& job, PieceDeflater& deflater) const {
    const QString& path = m_files[job.file].path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(job.offset))
        throw os_failure(QStringLiteral("read the file"), path, QFileInfo::exists(path) ? EACCES : ENOENT);
    const QByteArray bytes = file.read(job.length);
    if (file.error() != QFileDevice::NoError) throw os_failure(QStringLiteral("read the file"), path, EIO);
    return {deflater.deflate(reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<size_t>(bytes.size()), job.last_of_file),
            job.last_of_file};
}
