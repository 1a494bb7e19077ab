#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// Runs a QCoro task to its end in a nested event loop and returns its value or rethrows its error.
// A task that has not finished after `timeoutMs` throws std::runtime_error (the task keeps its own
// state alive, so nothing dangles).
namespace AwaitTaskDetail {

template <typename T>
struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template <>
struct State<void> {
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template <typename T>
QCoro::Task<> drive(std::shared_ptr<State<T>> state, QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace AwaitTaskDetail

template <typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 20000)
{
    auto state = std::make_shared<AwaitTaskDetail::State<T>>();
    auto driver = AwaitTaskDetail::drive<T>(state, std::move(task));
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done)
        throw std::runtime_error("task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// Runs the task and returns the error of type `Error` it ends with; throws std::runtime_error when
// it succeeds instead.
template <typename Error, typename T>
Error awaitError(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const Error &error) {
        return error;
    }
    throw std::runtime_error("expected error was not thrown");
}
