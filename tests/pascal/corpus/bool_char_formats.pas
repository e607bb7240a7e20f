program boolfmt;
var
  b: boolean;
  c: char;
begin
  b := true;
  writeln(b);
  writeln(not b);
  writeln(b:7, '|', false:2, '|');
  c := 'z';
  writeln(c, c:3, '|');
  writeln(3 > 2, ' ', 'a' = 'b');
  writeln('It''s', ' ''q''');
  writeln('');
  writeln;
  write('без перевода');
  writeln;
  writeln('Ёлка', 'ab':6, '|');
end.
