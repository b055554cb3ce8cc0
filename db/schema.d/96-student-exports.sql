-- The student CSV export's practice block reads the firm's phones and faxes.
ALTER TABLE C_FIRMS ADD PHONES VARCHAR(100), ADD FAXES VARCHAR(100);
