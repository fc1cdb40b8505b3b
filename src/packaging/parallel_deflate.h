#pragma once

#include "packaging/deflate_piece.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Files are cut into pieces of at most this many bytes, so that a large file keeps every core busy
// and no file is read whole into memory.
inline constexpr qint64 DEFLATE_PIECE_BYTES = 1 << 20;
// Pieces taken by the workers but not yet handed on hold at most this many uncompressed bytes.
inline constexpr qint64 DEFLATE_AHEAD_BYTES = 8 * DEFLATE_PIECE_BYTES;

// Compresses files on worker threads and hands the pieces back in order: every piece of the first
// file, then of the second, and so on. Workers read their own pieces and stop taking more while the
// reader is DEFLATE_AHEAD_BYTES behind.
class ParallelDeflate {
  public:
    struct File {
        QString path;
        qint64 size = 0; // as measured: what the archive takes even if the file changes meanwhile
    };
    struct Piece {
        DeflatedPiece deflated;
        bool last_of_file = false;
    };

    // workers <= 0: one per core.
    ParallelDeflate(const QList<File>& files, int workers);
    // Stops the workers after the piece each is on.
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // Waits for the next piece in order. Throws OperationFailure when its file could not be read.
    Piece next();

  private:
    struct Job {
        int file = 0;
        qint64 offset = 0;
        qint64 length = 0;
        bool last_of_file = false;
    };
    struct Done {
        Piece piece;
        std::exception_ptr failure;
    };

    void stop();
    void work();
    Piece run(const Job& job, PieceDeflater& deflater) const;

    QList<File> m_files;
    std::vector<Job> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_taken;
    std::condition_variable m_finished;
    size_t m_next_job = 0;
    size_t m_next_out = 0;
    qint64 m_ahead = 0;
    bool m_stopping = false;
    std::map<size_t, Done> m_done;
    std::vector<std::thread> m_workers;
};
