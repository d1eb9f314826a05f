#!/bin/sh
# The selected Things task: called with the handler name "getTaskData". Things does not run on
# this system, so there is no task to describe and the call fails as a script for an application
# that is not here fails.
echo "Things is not available on this system." >&2
exit 1
