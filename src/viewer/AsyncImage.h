#pragma once

#include <QFuture>
#include <QImage>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

// How the image services answer: an image or none, handed to a callback on the thread that finished
// the work. Each service also offers a QFuture form for callers that prefer QFutureWatcher or .then().
using ImageResult = std::optional<QImage>;
using ImageCallback = std::function<void(ImageResult)>;

// A future that completes with what a callback-style request answers.
template <typename Start> QFuture<ImageResult> futureOf(Start start)
{
    auto promise = std::make_shared<QPromise<ImageResult>>();
    QFuture<ImageResult> future = promise->future();
    promise->start();
    start([promise](ImageResult image) {
        promise->addResult(std::move(image));
        promise->finish();
    });
    return future;
}

} // namespace quorl
