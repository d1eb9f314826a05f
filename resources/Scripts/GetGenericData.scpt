#!/bin/sh
# The generic citation: called with the handler name and, on standard input, a JSON array holding
# the front application's identifier. No application here describes its document, so the answer
# is the empty text.
printf '""\n'
