/*
 * Runs calls one at a time, in the order queued, on a detached thread, while each caller waits
 * until its own deadline. Both sides change a task's state under one mutex, which settles whether
 * it was answered or given up. A call that hangs holds up those queued behind it.
 */
#include "portaudioworker.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

namespace {

struct Task {
    enum State { Waiting, Running, Done, Abandoned, AbandonedRunning };
    std::function<void()> call;
    std::function<void()> cleanUp;
    State state = Waiting;
};

}  // namespace

struct PortAudioThread::State {
    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return !queue.empty(); });
            const std::shared_ptr<Task> task = queue.front();
            queue.pop_front();
            if (task->state == Task::Abandoned)
                continue;  // given up before it began
            task->state = Task::Running;
            // Unlocked during the call, so that other callers can still queue tasks and time out
            // while it blocks.
            lock.unlock();
            task->call();
            lock.lock();
            if (task->state == Task::AbandonedRunning) {
                if (task->cleanUp) {
                    lock.unlock();
                    task->cleanUp();
                    lock.lock();
                }
                continue;
            }
            task->state = Task::Done;
            done.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, done;
    std::deque<std::shared_ptr<Task>> queue;
};

PortAudioThread::PortAudioThread() : state_(new State)  // never freed: see the class
{
    std::thread([state = state_] { state->run(); }).detach();
}

bool PortAudioThread::call(const std::function<void()>& f, std::chrono::milliseconds deadline,
                           std::function<void()> cleanUp)
{
    // Shared because the task may outlive a caller that gave up; whatever `f` captures must last
    // as long.
    auto task = std::make_shared<Task>();
    task->call = f;
    task->cleanUp = std::move(cleanUp);
    std::unique_lock lock(state_->mutex);
    state_->queue.push_back(task);
    state_->wake.notify_all();
    if (state_->done.wait_for(lock, deadline, [&] { return task->state == Task::Done; }))
        return true;
    // The wait returns with the mutex held, so the task cannot turn Done here. One still queued
    // behind a stuck call becomes Abandoned: neither its call nor its `cleanUp` runs.
    task->state = task->state == Task::Running ? Task::AbandonedRunning : Task::Abandoned;
    return false;
}

bool onPortAudioThread(const std::function<void()>& call, std::chrono::milliseconds deadline,
                       std::function<void()> cleanUp)
{
    static PortAudioThread* thread = new PortAudioThread;  // see PortAudioThread
    return thread->call(call, deadline, std::move(cleanUp));
}

}  // namespace platform
