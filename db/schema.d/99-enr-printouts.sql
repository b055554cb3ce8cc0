-- The recruitment printouts: a question group's description.
ALTER TABLE ENR_QUESTION_GROUP ADD DESCR VARCHAR(500);
